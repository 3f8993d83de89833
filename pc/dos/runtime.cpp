// The few library functions that gcc calls even in freestanding code.
#include <stddef.h>

extern "C" {

// Copies bytes strictly from low to high addresses; memmove relies on that order when the target
// overlaps the source from below.
void* memcpy(void* to, const void* from, size_t count)
{
    char* t = static_cast<char*>(to);
    const char* f = static_cast<const char*>(from);
    asm volatile("rep movsb" : "+D"(t), "+S"(f), "+c"(count) : : "memory");
    return to;
}

void* memmove(void* to, const void* from, size_t count)
{
    char* t = static_cast<char*>(to);
    const char* f = static_cast<const char*>(from);
    if (t <= f || t >= f + count) return memcpy(to, from, count);
    // Start at the last byte: with from 100, to 102 and count 4, a forward copy would overwrite
    // 102 before reading it. Count is not 0 here, as 0 always takes the branch above.
    t += count - 1;
    f += count - 1;
    // Compiled code expects the direction flag clear, so cld must follow.
    asm volatile("std\n\trep movsb\n\tcld" : "+D"(t), "+S"(f), "+c"(count) : : "memory");
    return to;
}

void* memset(void* to, int value, size_t count)
{
    char* t = static_cast<char*>(to);
    asm volatile("rep stosb" : "+D"(t), "+c"(count) : "a"(value) : "memory");
    return to;
}

// A scan for one byte value: the string scans of both programs' readers.
void* memchr(const void* in, int value, size_t count)
{
    // With a count of 0 scasb never runs and the zero flag would be stale.
    if (count == 0) return nullptr;
    const char* at = static_cast<const char*>(in);
    bool found;
    asm volatile("repne scasb\n\t" : "+D"(at), "+c"(count), "=@ccz"(found) : "a"(value) : "memory");
    // scasb has already stepped past the match.
    return found ? const_cast<char*>(at - 1) : nullptr;
}

int memcmp(const void* a, const void* b, size_t count)
{
    const unsigned char* x = static_cast<const unsigned char*>(a);
    const unsigned char* y = static_cast<const unsigned char*>(b);
    for (size_t i = 0; i < count; ++i)
        if (x[i] != y[i]) return x[i] - y[i];
    return 0;
}

}
