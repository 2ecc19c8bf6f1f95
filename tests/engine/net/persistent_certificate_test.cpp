// The record's own certificate file: made owner-only, read back unchanged, never overwritten
// when damaged, never reached through a name that leaves its folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <openssl/evp.h>

#include "engine/net/persistent_certificate.h"
#include "engine/protocol/utf_text.h"
#include "support/temp_dir.h"

namespace {

using namespace parlix::engine;
using parlix::test::TempDir;

// GoogleTest builds a new fixture for each test, so each starts with its own temporary directory.
// Folder() and the "certificates/" prefix in FileBytes must name the same place, or the tests
// would read and damage other files than the ones loaded.
class PersistentCertificateTest : public ::testing::Test {
protected:
    std::filesystem::path Folder() const { return CertificatesFolder(m_dir.Path()); }
    std::string FileBytes(const std::u16string& name) const { return m_dir.Read("certificates/" + ToUtf8(name)); }
    // Counts direct entries of whatever kind, subdirectories included. The iterator throws when
    // the folder doesn't exist, so something must have created it first.
    std::size_t FileCount() const
    {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Folder())) ++count;
        return count;
    }

    TempDir m_dir;
};

// The mask drops the file type and keeps the permission, set-id and sticky bits, so a comparison
// with 0600 is exact. EXPECT is used because ASSERT can't return from a function with a result; if
// stat fails, the zeroed struct gives mode 0.
mode_t Mode(const std::filesystem::path& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST_F(PersistentCertificateTest, MadeOwnerOnlyAndTheSameAtEveryLoad)
{
    // With umask 0 a file made with loose permissions would show them. The old mask is put back
    // before the first ASSERT, which could otherwise leave the test early with the whole process
    // still at 0.
    const mode_t previous = ::umask(0);  // the file's mode must not depend on a strict umask
    const PersistentCertificate made = LoadOrCreateCertificate(Folder(), u"");
    ::umask(previous);
    ASSERT_EQ(made.status, CertificateStatus::Created) << made.reason;
    ASSERT_TRUE(made.certificate);
    EXPECT_TRUE(IsPlainCertificateName(made.fileName));
    EXPECT_EQ(Mode(Folder() / ToUtf8(made.fileName)), 0600);
    EXPECT_EQ(Mode(Folder()), 0700);

    // Both ways of loading must find the existing file and return the same certificate; the
    // creating one may not make another when the named file is there.
    for (const PersistentCertificate& again :
         {LoadCertificate(Folder(), made.fileName), LoadOrCreateCertificate(Folder(), made.fileName)}) {
        EXPECT_EQ(again.status, CertificateStatus::Loaded) << again.reason;
        EXPECT_EQ(again.fileName, made.fileName);
        ASSERT_TRUE(again.certificate);
        EXPECT_EQ(FingerprintHex(*again.certificate), FingerprintHex(*made.certificate));
    }
    // Must come before the next call, whose empty name makes a second file.
    EXPECT_EQ(FileCount(), 1u);
    EXPECT_NE(LoadOrCreateCertificate(Folder(), u"").fileName, made.fileName) << "each record gets its own file";
}

TEST_F(PersistentCertificateTest, FingerprintIsTheSha256OfTheCertificateInBothForms)
{
    const PersistentCertificate made = LoadOrCreateCertificate(Folder(), u"");
    ASSERT_TRUE(made.certificate);
    // A null pointer tells i2d_X509 to allocate the buffer itself, which is why it is released
    // with OPENSSL_free below.
    unsigned char* der = nullptr;
    const int length = i2d_X509(made.certificate->certificate.get(), &der);
    ASSERT_GT(length, 0);
    unsigned char digest[32];
    unsigned int digestLength = 0;
    ASSERT_EQ(EVP_Digest(der, static_cast<std::size_t>(length), digest, &digestLength, EVP_sha256(), nullptr), 1);
    OPENSSL_free(der);
    std::string plain;
    std::string colons;
    for (const unsigned char byte : digest) {
        // Room for two hex digits and the terminating null. A byte of 10 becomes "0a" in the plain
        // form and "0A" in the other, with a colon before each pair but the first.
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        plain += pair;
        std::snprintf(pair, sizeof pair, "%02X", byte);
        colons += (colons.empty() ? "" : ":") + std::string(pair);
    }
    EXPECT_EQ(FingerprintHex(*made.certificate), plain);
    EXPECT_EQ(FingerprintColonHex(*made.certificate), colons);
}

// Builds the damaged file from two intact ones. The second one is needed for a key that is valid
// but belongs to another certificate.
struct DamageCase {
    const char* name;
    std::string (*bytes)(const std::string& good, const std::string& other);
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

// The base fixture is already a testing::Test without parameters, so the parameter comes in
// through WithParamInterface rather than TestWithParam.
class DamagedCertificateTest : public PersistentCertificateTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedCertificateTest, IsReportedAndLeftAsItIs)
{
    const PersistentCertificate good = LoadOrCreateCertificate(Folder(), u"");
    const PersistentCertificate other = LoadOrCreateCertificate(Folder(), u"");
    const std::string damaged = GetParam().bytes(FileBytes(good.fileName), FileBytes(other.fileName));
    m_dir.Write("certificates/" + ToUtf8(good.fileName), damaged);

    // The creating call is the one to test here: it is allowed to make files, yet must report this
    // one as unreadable and keep its name and bytes. The count stays at two, the damaged file and
    // the other.
    const PersistentCertificate loaded = LoadOrCreateCertificate(Folder(), good.fileName);
    EXPECT_EQ(loaded.status, CertificateStatus::Unreadable);
    EXPECT_FALSE(loaded.certificate);
    EXPECT_FALSE(loaded.reason.empty());
    EXPECT_EQ(loaded.fileName, good.fileName);
    EXPECT_EQ(FileBytes(good.fileName), damaged);
    EXPECT_EQ(FileCount(), 2u) << "no replacement was made";
}

// The key is the first block of the file, the certificate the second.
std::string KeyOf(const std::string& pem) { return pem.substr(0, pem.find("-----BEGIN CERTIFICATE")); }
// If the marker were missing, find would return npos and substr would throw, so a changed file
// layout fails loudly here. KeyOf would return the whole text instead.
std::string CertificateOf(const std::string& pem) { return pem.substr(pem.find("-----BEGIN CERTIFICATE")); }

// In the last case both blocks are intact and only the pairing is wrong, so parsing each block
// isn't enough to catch it.
INSTANTIATE_TEST_SUITE_P(
    Engine, DamagedCertificateTest,
    ::testing::Values(
        DamageCase{"Empty", [](const std::string&, const std::string&) { return std::string(); }},
        DamageCase{"NotPem", [](const std::string&, const std::string&) { return std::string("hello\n"); }},
        DamageCase{"KeyOnly", [](const std::string& good, const std::string&) { return KeyOf(good); }},
        DamageCase{"CertificateOnly", [](const std::string& good, const std::string&) { return CertificateOf(good); }},
        DamageCase{"CutShort", [](const std::string& good, const std::string&) { return good.substr(0, good.size() / 2); }},
        DamageCase{"KeyOfAnotherCertificate",
                   [](const std::string& good, const std::string& other) { return KeyOf(other) + CertificateOf(good); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PersistentCertificateTest, FileTheOwnerCannotReadIsLeftAsItIs)
{
    // Permission bits don't stop root, so the file would load and the expectation below would
    // fail.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
    const PersistentCertificate good = LoadOrCreateCertificate(Folder(), u"");
    const std::filesystem::path file = Folder() / ToUtf8(good.fileName);
    ::chmod(file.c_str(), 0);
    EXPECT_EQ(LoadOrCreateCertificate(Folder(), good.fileName).status, CertificateStatus::Unreadable);
    ::chmod(file.c_str(), 0600);
    // Loading again once the mode is restored shows that the failed attempt left the contents
    // usable.
    EXPECT_EQ(LoadCertificate(Folder(), good.fileName).status, CertificateStatus::Loaded);
    EXPECT_EQ(FileCount(), 1u);
}

TEST_F(PersistentCertificateTest, NamedFileThatIsGoneIsMadeAnewOnlyWhenAskedTo)
{
    // Plain loading reports the missing file and makes nothing. The creating call makes a
    // certificate under a fresh name, so a caller has to keep the returned fileName instead of the
    // one it asked for.
    EXPECT_EQ(LoadCertificate(Folder(), u"gone.pem").status, CertificateStatus::Unreadable);
    const PersistentCertificate made = LoadOrCreateCertificate(Folder(), u"gone.pem");
    EXPECT_EQ(made.status, CertificateStatus::Created);
    EXPECT_NE(made.fileName, u"gone.pem");
    EXPECT_EQ(FileCount(), 1u);
}

TEST_F(PersistentCertificateTest, NamesLeavingTheFolderAreRefused)
{
    // A valid certificate beside the folder: a name that reached it would load.
    const PersistentCertificate made = LoadOrCreateCertificate(Folder(), u"");
    std::filesystem::copy_file(Folder() / ToUtf8(made.fileName), m_dir.File("outside.pem"));
    // The subdirectory has to exist so that "sub/../../outside.pem" really leads to the copied
    // file; otherwise the path would fail to open whether or not the name was checked.
    std::filesystem::create_directory(Folder() / "sub");
    // An absolute name replaces the folder when the paths are joined. The last name is built with
    // an explicit length of 3, since otherwise the string would end at the embedded null and be
    // just "a".
    const std::u16string names[] = {u"../outside.pem", u"sub/../../outside.pem", u"..", u".", u"/etc/passwd",
                                    std::u16string(u"a\0b", 3)};
    for (const std::u16string& name : names) {
        EXPECT_FALSE(IsPlainCertificateName(name)) << ToUtf8(name);
        EXPECT_EQ(LoadCertificate(Folder(), name).status, CertificateStatus::BadName) << ToUtf8(name);
        EXPECT_EQ(LoadOrCreateCertificate(Folder(), name).status, CertificateStatus::BadName) << ToUtf8(name);
    }
    // The two entries are the first certificate and the "sub" directory.
    EXPECT_EQ(FileCount(), 2u) << "nothing was made for a refused name";
    // Two leading dots alone don't make a name bad; it is refused when it is exactly "..", not
    // when it merely starts that way.
    EXPECT_TRUE(IsPlainCertificateName(u"..pem"));
}

}  // namespace
