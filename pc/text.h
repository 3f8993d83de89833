#pragma once
#include <stddef.h>
#include <stdint.h>

inline void copy_bytes(char* to, const char* from, uint16_t count) { __builtin_memcpy(to, from, count); }

// A counted string: a length and up to Capacity bytes of any value; only
// the first `length` of them count. The characters are left as they are
// when a text is made, so a local text costs no clearing of its storage,
// and a global one is still constant-initialised (zero bytes in .bss) and
// needs no start-up constructor.
template <uint16_t Capacity>
struct Text {
    uint16_t length = 0;
    char chars[Capacity];

    static constexpr uint16_t capacity = Capacity;

    void clear() { length = 0; }
    bool full() const { return length == Capacity; }
    char at(uint16_t position) const { return chars[position - 1]; }  // positions count from 1
    // Appends what fits; returns false when something had to be left out.
    bool append(char c)
    {
        if (length == Capacity) return false;
        chars[length++] = c;
        return true;
    }
    // The copy is the caller's choice: copy_bytes takes the least code, a
    // text that takes long runs may want a faster one.
    template <void (*Copy)(char*, const char*, uint16_t) = copy_bytes>
    bool append(const char* from, uint16_t count)
    {
        bool fits = true;
        if (count > Capacity - length) {
            count = Capacity - length;
            fits = false;
        }
        Copy(chars + length, from, count);
        length += count;
        return fits;
    }
};

// A borrowed view of characters, for passing texts of any capacity.
struct TextView {
    const char* chars;
    uint16_t length;

    constexpr TextView(const char* c, uint16_t n) : chars(c), length(n) {}
    template <uint16_t N>
    constexpr TextView(const Text<N>& t) : chars(t.chars), length(t.length) {}
    template <size_t N>  // a string literal, without its terminating zero
    constexpr TextView(const char (&literal)[N]) : chars(literal), length(N - 1) {}
};
