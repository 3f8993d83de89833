// DOS's files and program segment prefix, with faults to inject.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "pc/sim/machine.h"

namespace sim {

namespace {

constexpr dos::Handle first_free_handle = 5;  // 0 to 4 are the standard devices
constexpr dos::Handle handle_limit = 20;      // per program, as in DOS's default table

std::string upper_case(std::string name)
{
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

bool names_drive(const std::string& name) { return name.size() >= 2 && name[1] == ':' && std::isalpha(name[0]); }

// Takes a fault that strikes once: it is gone afterwards.
template <typename T>
T take(T& once, T gone)
{
    const T value = once;
    once = gone;
    return value;
}

dos::Result failure(uint16_t error) { return {0, error}; }

}  // namespace

// A disk fault calls the program's critical-error handler, which fails the
// call (error 83) unless DOS allows it no answer but ending the program.
static dos::Result disk_failure(Machine& machine, const File& file, uint16_t fault)
{
    machine.critical_error =
        CriticalError{fault, file.fault_allows_only_ending, file.fault_allows_fail, file.fault_allows_ignore};
    return failure(dos::error::critical_fail);
}

File* Machine::find_file(const std::string& name)
{
    const std::string wanted = upper_case(name);
    for (auto& [file_name, file] : files)
        if (upper_case(file_name) == wanted) return &file;
    return nullptr;
}

dos::Result Machine::open(const char* name)
{
    opened_names.push_back(name);
    File* file = find_file(name);
    if (!file) {
        const bool drive_missing = names_drive(name) && std::count(missing_drives.begin(), missing_drives.end(),
                                                                     std::toupper(name[0]));
        return failure(drive_missing ? dos::error::path_not_found : dos::error::file_not_found);
    }
    if (uint16_t error = take(file->open_error_once, uint16_t{0})) return failure(error);
    if (file->open_error) return failure(file->open_error);
    if (uint16_t fault = take(file->open_disk_fault_once, dos::disk_fault::none); fault != dos::disk_fault::none)
        return disk_failure(*this, *file, fault);
    if (file->open_disk_fault != dos::disk_fault::none) return disk_failure(*this, *file, file->open_disk_fault);
    dos::Handle handle = first_free_handle;
    while (handles.count(handle)) ++handle;
    if (handle >= handle_limit) return failure(dos::error::too_many_open_files);
    handles[handle] = {name, 0, 0};
    return {handle, dos::error::none};
}

dos::Result Machine::read(dos::Handle handle, char* buffer, uint16_t count)
{
    auto open_file = handles.find(handle);
    if (open_file == handles.end()) return failure(dos::error::invalid_handle);
    size_t& position = open_file->second.position;
    File* file = find_file(open_file->second.name);
    if (!file) return {0, dos::error::none};
    // Limited first, so that a fault strikes the one short read that covers its offset.
    size_t& reads = open_file->second.reads;
    if (reads < file->read_limits.size()) count = std::min<uint16_t>(count, std::max<uint16_t>(1, file->read_limits[reads]));
    ++reads;
    if (count > 0 && file->read_fault_at >= position && file->read_fault_at < position + count) {
        const uint16_t fault = file->read_fault, error = file->read_error;
        if (file->read_fault_once) file->read_fault_at = SIZE_MAX;
        if (fault != dos::disk_fault::none) return disk_failure(*this, *file, fault);
        if (error != dos::error::none) return failure(error);
    }
    const size_t taken = std::min<size_t>(count, file->bytes.size() - std::min(position, file->bytes.size()));
    std::memcpy(buffer, file->bytes.data() + position, taken);
    position += taken;
    return {static_cast<uint16_t>(taken), dos::error::none};
}

void Machine::close(dos::Handle handle) { handles.erase(handle); }

bool Machine::is_device(dos::Handle handle)
{
    auto open_file = handles.find(handle);
    const File* file = open_file == handles.end() ? nullptr : find_file(open_file->second.name);
    return file && file->device;
}

void Machine::write_stdout(const char* chars, uint16_t count)
{
    stdout_text.append(chars, count);
    if (on_stdout) on_stdout(std::string(chars, count));
    if (!stdout_redirected)
        for (uint16_t i = 0; i < count; ++i) teletype(chars[i]);
}

int Machine::take_key()
{
    if (keys.empty() && !keys_typed_while_waiting.empty()) {
        keys += keys_typed_while_waiting[0];
        keys_typed_while_waiting.erase(0, 1);
    }
    if (keys.empty()) return -1;
    const uint8_t key = static_cast<uint8_t>(keys[0]);
    keys.erase(0, 1);
    return key;
}

bool Machine::drive_exists(char letter) const
{
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (upper < 'A' || upper > 'Z') return false;
    return std::count(missing_drives.begin(), missing_drives.end(), upper) == 0;
}

// Moves the clock on first, within the day, so that a test can tell each read apart.
dos::Time Machine::read_clock()
{
    const int seconds = (time.hours * 3600 + time.minutes * 60 + time.seconds + seconds_per_read) % 86400;
    time = {static_cast<uint8_t>(seconds / 3600), static_cast<uint8_t>(seconds / 60 % 60),
            static_cast<uint8_t>(seconds % 60), time.hundredths};
    return time;
}

// DOS refuses a time out of range as well as one the test refuses.
bool Machine::set_clock(dos::Time t)
{
    const bool valid = t.hours < 24 && t.minutes < 60 && t.seconds < 60 && t.hundredths < 100;
    if (!valid || refuse_set_time) return false;
    time = t;
    times_set.push_back(t);
    return true;
}

// The tail lies in the program segment prefix at 81h, closed by a CR; past
// it the 127 bytes hold what an earlier command line left there.
char* Machine::place_command_tail()
{
    const std::string leftover = "LEFTOVER";
    std::string bytes = command_tail + '\r';
    while (bytes.size() < 127) bytes += leftover[bytes.size() % leftover.size()];
    char* tail = reinterpret_cast<char*>(&byte_at(program_segment, 0x81));
    std::memcpy(tail, bytes.data(), 127);
    byte_at(program_segment, 0x80) = static_cast<uint8_t>(std::min<size_t>(command_tail.size(), 126));
    return tail;
}

}  // namespace sim
