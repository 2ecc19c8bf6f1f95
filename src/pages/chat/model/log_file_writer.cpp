// Writing a saved chat log: a UTF-8 byte-order mark, then the exported text.
#include "pages/chat/model/log_file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace parlix::pages {

namespace {

std::error_code LastError()
{
    return {errno, std::generic_category()};
}

// Writes all of bytes, resuming after partial writes and interrupted calls.
bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::error_code WriteLogFile(const std::string& utf8Path, std::string_view text)
{
    if (utf8Path.empty()) return std::make_error_code(std::errc::invalid_argument);
    const int fd = ::open(utf8Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return LastError();
    std::error_code error;
    if (!WriteAll(fd, kUtf8ByteOrderMark) || !WriteAll(fd, text)) error = LastError();
    if (::close(fd) != 0 && !error) error = LastError();
    if (error) ::unlink(utf8Path.c_str());
    return error;
}

}  // namespace parlix::pages
