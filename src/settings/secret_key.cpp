// Reading and race-safe creation of the secret key file.
#include "settings/secret_key.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace parlix::settings {

namespace {

// Loads the user's key from disk and, when there is none, creates it so that processes doing this
// together end up with the same one. Reading opens the file first and checks the open descriptor,
// so the file that is checked is the file that is read. Creation writes a full candidate under a
// random name, links it to the final name, and reads the other file when that name is already
// taken. Failures come back as nullopt, and no state is kept between calls.
bool ReadExactly(int fd, unsigned char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t got = ::read(fd, data, size);
        if (got < 0 && errno == EINTR) continue;
        // Zero means end of file: a file that ends early fails here instead of leaving the rest of
        // the key zero.
        if (got <= 0) return false;
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool WriteExactly(int fd, const unsigned char* data, std::size_t size)
{
    while (size > 0) {
        // A write may take fewer bytes than asked, say 20 of 32; the next round then sends the
        // other 12.
        const ssize_t put = ::write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// Only the user may have put things there: owned by the user and writable by nobody else.
bool BelongsToUser(const struct stat& info)
{
    return info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool IsPrivateFolder(const std::filesystem::path& folder)
{
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && BelongsToUser(info);
}

// A key file is the user's own, written by nobody else, and read by no one outside its group.
bool IsPrivateKeyFile(const struct stat& info)
{
    return S_ISREG(info.st_mode) && BelongsToUser(info) && (info.st_mode & S_IROTH) == 0;
}

bool MakeKeyFolder(const std::filesystem::path& folder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder.parent_path(), ec);
    // A missing parent makes mkdir fail, so ec needs no check. An existing folder passes here and
    // is judged by the check below.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return IsPrivateFolder(folder);
}

// Writes a fresh key to an exclusively created file; empty path on failure.
std::filesystem::path WriteCandidate(const std::filesystem::path& folder, const SecretKey& key)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        unsigned char tag[8];
        if (RAND_bytes(tag, sizeof tag) != 1) return {};
        std::string name = ".secret.key.";
        // Only the low four bits of each byte count: 0xA7 gives "7", so the tag becomes eight hex
        // digits.
        for (unsigned char b : tag) name += "0123456789abcdef"[b & 0xF];
        const std::filesystem::path candidate = folder / name;
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return {};
        }
        // The umask can take bits away from the mode given to open; fchmod sets it exactly. The
        // data is synced before the caller links the file into place.
        const bool ok = ::fchmod(fd, 0600) == 0 && WriteExactly(fd, key.data(), key.size()) && ::fsync(fd) == 0;
        if (::close(fd) == 0 && ok) return candidate;
        ::unlink(candidate.c_str());
        return {};
    }
    return {};
}

}  // namespace

std::optional<SecretKey> ReadSecretKey(const std::filesystem::path& folder)
{
    if (folder.empty() || !IsPrivateFolder(folder)) return std::nullopt;
    const std::filesystem::path file = folder / kSecretKeyFileName;
    // O_NONBLOCK keeps open from hanging on a FIFO in the file's place, and O_NOFOLLOW refuses a
    // symbolic link.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    SecretKey key{};
    const bool ok = ::fstat(fd, &info) == 0 && IsPrivateKeyFile(info) &&
                    info.st_size == static_cast<off_t>(key.size()) && ReadExactly(fd, key.data(), key.size());
    ::close(fd);
    if (!ok) return std::nullopt;
    return key;
}

std::optional<SecretKey> LoadOrCreateSecretKey(const std::filesystem::path& folder)
{
    if (folder.empty()) return std::nullopt;
    if (auto existing = ReadSecretKey(folder)) return existing;
    const std::filesystem::path file = folder / kSecretKeyFileName;
    std::error_code ec;
    if (std::filesystem::symlink_status(file, ec).type() != std::filesystem::file_type::not_found) {
        // Another process may have put it there since the read above (it appears whole, by a
        // link); one that is still unusable is left alone, as the header says.
        return ReadSecretKey(folder);
    }
    if (!MakeKeyFolder(folder)) return std::nullopt;
    SecretKey key{};
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) return std::nullopt;
    const std::filesystem::path candidate = WriteCandidate(folder, key);
    if (candidate.empty()) return std::nullopt;
    const int linked = ::link(candidate.c_str(), file.c_str());
    const int linkError = errno;
    ::unlink(candidate.c_str());
    if (linked == 0) return key;
    if (linkError == EEXIST) return ReadSecretKey(folder);  // another process was first
    // File systems without hard links: fall back to an exclusive rename-free create.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EEXIST ? ReadSecretKey(folder) : std::nullopt;
    const bool ok = WriteExactly(fd, key.data(), key.size()) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok) {
        ::unlink(file.c_str());
        return std::nullopt;
    }
    return key;
}

}  // namespace parlix::settings
