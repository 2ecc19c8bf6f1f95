// Whole-file reading with open/fstat/read, so a folder or an I/O error is a result, not a throw.
#include "xml/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace XMLK {

namespace {

FileContents Unreadable(int error)
{
    FileContents result;
    result.status = FileContents::Status::Unreadable;
    result.error = error;
    return result;
}

}  // namespace

FileContents ReadWholeFile(const std::filesystem::path& path)
{
    // Non-blocking, so a named pipe in the file's place cannot stall the open; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return {};
        return Unreadable(errno);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return Unreadable(error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return Unreadable(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    }
    FileContents result;
    result.status = FileContents::Status::Read;
    result.bytes.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            return Unreadable(error);
        }
        if (got == 0) break;
        result.bytes.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return result;
}

}  // namespace XMLK
