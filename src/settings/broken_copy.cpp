// Writing the kept copy of a broken settings file under a name that never replaces anything.
#include "settings/broken_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "xml/replace_file.h"

namespace parlix::settings {

namespace {

constexpr int kNameAttempts = 100;

}  // namespace

std::filesystem::path BrokenCopyName(const std::filesystem::path& file, std::time_t when)
{
    std::tm local{};
    ::localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path copy = file;
    copy += std::string(".broken-") + stamp;
    return copy;
}

std::optional<std::filesystem::path> KeepBrokenCopy(const std::filesystem::path& file, std::string_view bytes,
                                                    std::time_t when)
{
    const std::filesystem::path base = BrokenCopyName(file, when);
    for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
        std::filesystem::path copy = base;
        if (attempt > 1) copy += "-" + std::to_string(attempt);
        // Exclusive: an earlier copy (or anything else of that name) is never replaced.
        const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        bool ok = XMLK::WriteAll(fd, bytes) && ::fsync(fd) == 0;
        int error = ok ? 0 : errno;
        if (::close(fd) != 0 && ok) {
            ok = false;
            error = errno;
        }
        if (ok) return copy;
        ::unlink(copy.c_str());
        errno = error;
        return std::nullopt;
    }
    errno = EEXIST;
    return std::nullopt;
}

}  // namespace parlix::settings
