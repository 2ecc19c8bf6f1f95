// Reads the resident set size from /proc/self/statm: "size resident shared ..." in pages.
#include "scripting/process_memory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string_view>

namespace parlix::scripting {

// Takes one reading of the kernel's page count and scales it to bytes; a failed open, read or
// parse gives nullopt, not a zero.
std::optional<std::size_t> ResidentBytes()
{
    const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    char buffer[128];
    ssize_t count = 0;
    do {
        count = read(fd, buffer, sizeof buffer - 1);
    } while (count < 0 && errno == EINTR);
    close(fd);
    if (count <= 0) return std::nullopt;
    // "4183 1623 1150 ...": the second field.
    const std::string_view text(buffer, static_cast<std::size_t>(count));
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    std::size_t pages = 0;
    const char* first = text.data() + blank + 1;
    // Parsing stops at the first non-digit, so "1623 1150" yields 1623 without finding the field's
    // end.
    if (std::from_chars(first, text.data() + text.size(), pages).ec != std::errc()) return std::nullopt;
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf returns -1 on failure, which the cast would turn into a huge factor. With 4096-byte
    // pages, 1623 pages give 6647808.
    return pages * static_cast<std::size_t>(pageSize > 0 ? pageSize : 4096);
}

}  // namespace parlix::scripting
