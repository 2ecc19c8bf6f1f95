// Reads, makes and fingerprints the per-record client certificate files with OpenSSL.
#include "engine/net/persistent_certificate.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/rand.h>

#include "engine/protocol/utf_text.h"
#include "settings/ui_messages.h"

namespace parlix::engine {
namespace {

constexpr std::string_view kCommonName = "Parlix";
constexpr int kYears = 50;
// A key and a certificate take about a kilobyte; anything far larger is not one of ours.
constexpr std::size_t kMostBytes = 64 * 1024;

using BioPtr = std::unique_ptr<BIO, OpenSslDeleter<BIO, BIO_free_all>>;

// Owns one descriptor and closes it when the scope ends, so the early returns in ReadSmallFile and
// Create need no cleanup of their own. It cannot be copied, because two owners would close the
// same number twice, and the second close could hit a descriptor opened in between.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    // Closes now, so a failing close (a full disk may only show there) can be noticed.
    bool Close()
    {
        const int fd = m_fd;
        // Given up before the close is attempted, so the destructor does not close the number
        // again, even when close reports an error.
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

std::string SystemReason(int error) { return std::strerror(error); }

// Builds a result without a certificate. Create passes an empty name, since no file came of it;
// LoadCertificate passes the name it was asked for, so CertificateProblem can name that file.
PersistentCertificate Failed(CertificateStatus status, std::u16string_view fileName, std::string reason)
{
    PersistentCertificate result;
    result.status = status;
    result.fileName = fileName;
    result.reason = std::move(reason);
    return result;
}

// The whole file, or the errno value that stopped reading it.
int ReadSmallFile(const std::filesystem::path& file, std::string& bytes)
{
    // O_NOFOLLOW makes the open fail when the last path component is a symbolic link. O_NONBLOCK
    // keeps a FIFO under this name from blocking the open until a writer appears; the S_ISREG test
    // then turns it away.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    // The returned errno is copied before the destructor of fd runs, so the close cannot change
    // the reported reason. The same holds for the later returns.
    if (fd.Get() < 0) return errno;
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) return errno;
    if (!S_ISREG(info.st_mode)) return EINVAL;
    // Checked before the buffer is sized, so an oversized file costs no memory. The limit also
    // keeps the size within the int that ParsePem passes to BIO_new_mem_buf.
    if (static_cast<std::size_t>(info.st_size) > kMostBytes) return EFBIG;
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        // The file became shorter after fstat. The resize below then drops the zero bytes that
        // were never filled.
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return 0;
}

// The key and certificate of a PEM text, both present and belonging together; else null.
std::shared_ptr<const TlsClientCertificate> ParsePem(const std::string& bytes)
{
    auto parsed = std::make_shared<TlsClientCertificate>();
    // Two readers over the same bytes: each starts at the beginning and skips PEM blocks of other
    // kinds, so key and certificate may stand in either order. The BIOs do not copy the text, so
    // bytes must outlive them.
    BioPtr keyBio(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
    BioPtr certificateBio(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
    if (!keyBio || !certificateBio) return nullptr;
    // An empty pass phrase callback: an encrypted key fails instead of asking on the terminal.
    pem_password_cb* noPassPhrase = [](char*, int, int, void*) { return 0; };
    parsed->key.reset(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, noPassPhrase, nullptr));
    parsed->certificate.reset(PEM_read_bio_X509(certificateBio.get(), nullptr, noPassPhrase, nullptr));
    // Two valid blocks are not enough: the public key in the certificate must match the private
    // key, or the pair could not be used for a TLS login.
    if (!parsed->key || !parsed->certificate || X509_check_private_key(parsed->certificate.get(), parsed->key.get()) != 1) {
        return nullptr;
    }
    return parsed;
}

// Writes the key first and then the certificate, in the form ParsePem reads back. The null cipher
// leaves the key unencrypted, which ParsePem depends on because it supplies no pass phrase. Empty
// on failure, which Create treats as no key made.
std::string Pem(const TlsClientCertificate& made)
{
    BioPtr out(BIO_new(BIO_s_mem()));
    if (!out || PEM_write_bio_PrivateKey(out.get(), made.key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1
        || PEM_write_bio_X509(out.get(), made.certificate.get()) != 1) {
        return {};
    }
    char* data = nullptr;
    const long length = BIO_get_mem_data(out.get(), &data);
    // data points into memory that the BIO owns, so the text is copied out before out is freed on
    // return.
    return length > 0 ? std::string(data, static_cast<std::size_t>(length)) : std::string();
}

// Sixteen random bytes give 32 hex digits, so a name has 36 characters with ".pem" and passes
// IsPlainCertificateName when it is loaded later. Empty when the random generator fails.
std::string RandomFileName()
{
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name;
    for (const unsigned char byte : bytes) {
        name += kDigits[byte >> 4];
        name += kDigits[byte & 0x0F];
    }
    return name + ".pem";
}

// errno of the first failing step, 0 when all bytes are in the file.
int WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take only part of the bytes, so each round continues at done. A call
        // interrupted by a signal before it wrote anything is repeated.
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return errno;
        done += static_cast<std::size_t>(put);
    }
    // Write errors can surface only when the data is flushed, so success is reported after fsync
    // and not after the last write.
    return ::fsync(fd) == 0 ? 0 : errno;
}

// The folder holds keys: only its owner may list or enter it.
int MakeFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    // The error is dropped on purpose: if the parent is still missing, the mkdir below fails and
    // its errno is what gets reported. Only the last folder is made with mode 0700.
    std::filesystem::create_directories(folder.parent_path(), error);
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return 0;
    return errno;
}

// Makes the folder, then key and name in memory, and only then the file, so a failure in OpenSSL
// leaves no file behind. The name is returned in the result for the caller to keep; without it a
// later start could not find this certificate again.
PersistentCertificate Create(const std::filesystem::path& folder)
{
    if (const int error = MakeFolder(folder)) return Failed(CertificateStatus::NotCreated, {}, SystemReason(error));
    const std::shared_ptr<const TlsClientCertificate> made = MakeSelfSignedCertificate(kCommonName, kYears);
    const std::string pem = made ? Pem(*made) : std::string();
    const std::string name = RandomFileName();
    if (pem.empty() || name.empty()) return Failed(CertificateStatus::NotCreated, {}, "OpenSSL could not make a key");
    const std::filesystem::path file = folder / name;
    // O_EXCL: an existing file is never replaced; mode 0600 from the first moment the file exists.
    FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.Get() < 0) return Failed(CertificateStatus::NotCreated, {}, SystemReason(errno));
    int error = WriteAll(fd.Get(), pem);
    // The first error wins: a failing close sets the reason only when writing and syncing went
    // well.
    if (!fd.Close() && error == 0) error = errno;
    if (error != 0) {
        ::unlink(file.c_str());  // half a key is of no use to anyone
        return Failed(CertificateStatus::NotCreated, {}, SystemReason(error));
    }
    PersistentCertificate result;
    result.status = CertificateStatus::Created;
    result.fileName = ToUtf16(name);
    result.certificate = made;
    return result;
}

// Each digest byte becomes two digits, high half first: 0x3F gives "3f", or "3F" with colons. The
// 32 bytes of SHA-256 make 64 characters, or 95 with the 31 colons between pairs. Empty when the
// digest fails.
std::string Fingerprint(const TlsClientCertificate& certificate, bool colons)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (X509_digest(certificate.certificate.get(), EVP_sha256(), digest, &length) != 1) return {};
    static constexpr char kLower[] = "0123456789abcdef";
    static constexpr char kUpper[] = "0123456789ABCDEF";
    const char* digits = colons ? kUpper : kLower;
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        if (colons && i > 0) text += ':';
        text += digits[digest[i] >> 4];
        text += digits[digest[i] & 0x0F];
    }
    return text;
}

}  // namespace

std::filesystem::path CertificatesFolder(const std::filesystem::path& dataFolder)
{
    return dataFolder / "certificates";
}

bool IsPlainCertificateName(std::u16string_view name)
{
    // The length is given explicitly because the set contains a NUL, at which a plain literal
    // would end.
    constexpr std::u16string_view kNeverInName(u"/\0", 2);
    return !name.empty() && name != u"." && name != u".." && name.find_first_of(kNeverInName) == std::u16string_view::npos;
}

PersistentCertificate LoadCertificate(const std::filesystem::path& folder, std::u16string_view fileName)
{
    if (!IsPlainCertificateName(fileName)) return Failed(CertificateStatus::BadName, fileName, {});
    std::string bytes;
    if (const int error = ReadSmallFile(folder / ToUtf8(fileName), bytes)) {
        return Failed(CertificateStatus::Unreadable, fileName, SystemReason(error));
    }
    PersistentCertificate result;
    result.fileName = fileName;
    // An empty or foreign file is read without error and fails only here, so it gets a fixed
    // reason instead of one from errno.
    result.certificate = ParsePem(bytes);
    result.status = result.certificate ? CertificateStatus::Loaded : CertificateStatus::Unreadable;
    if (!result.certificate) result.reason = "no key and certificate that belong together";
    return result;
}

PersistentCertificate LoadOrCreateCertificate(const std::filesystem::path& folder, std::u16string_view fileName)
{
    if (fileName.empty()) return Create(folder);
    PersistentCertificate loaded = LoadCertificate(folder, fileName);
    // Only a file that is not there is made anew: nothing is lost, nothing is overwritten.
    struct stat info {};
    // LoadCertificate reports a missing file and a damaged one alike, so the disk is asked again.
    // lstat does not follow links: a dangling link still counts as present and is not replaced. A
    // BadName result skips this test and is returned as it is.
    if (loaded.status == CertificateStatus::Unreadable && ::lstat((folder / ToUtf8(fileName)).c_str(), &info) != 0
        && errno == ENOENT) {
        return Create(folder);
    }
    return loaded;
}

bool RemoveCertificate(const std::filesystem::path& folder, std::u16string_view fileName)
{
    if (!IsPlainCertificateName(fileName)) return false;
    const std::filesystem::path file = folder / ToUtf8(fileName);
    std::error_code error;
    // symlink_status looks at the entry itself, so a link is refused even when it leads to a
    // regular file. A missing file fails the first test, and errors go into error instead of being
    // thrown.
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(file, error)) &&
           std::filesystem::remove(file, error);
}

std::u16string CertificateProblem(const std::filesystem::path& folder, const PersistentCertificate& result)
{
    using settings::UiMessage;
    switch (result.status) {
    case CertificateStatus::Loaded:
    case CertificateStatus::Created:
        return {};
    case CertificateStatus::BadName:
        return settings::FormatUiMessage(UiMessage::CertificateNotUsable,
                                         {result.fileName, u"the name leads outside " + ToUtf16(folder.string())});
    case CertificateStatus::Unreadable:
        return settings::FormatUiMessage(UiMessage::CertificateNotUsable,
                                         {ToUtf16((folder / ToUtf8(result.fileName)).string()), ToUtf16(result.reason)});
    case CertificateStatus::NotCreated:
        // Leaves the switch for the message below, which names the folder because no file exists
        // to be named.
        break;
    }
    return settings::FormatUiMessage(UiMessage::CertificateNotMade, {ToUtf16(folder.string()), ToUtf16(result.reason)});
}

std::string FingerprintHex(const TlsClientCertificate& certificate) { return Fingerprint(certificate, false); }

std::string FingerprintColonHex(const TlsClientCertificate& certificate) { return Fingerprint(certificate, true); }

}  // namespace parlix::engine
