// The secret key file and AES-256-GCM sealing: creation rules, and that any change breaks a seal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>
#include <optional>
#include <string>
#include <vector>

#include "settings/base64.h"
#include "settings/secret_box.h"
#include "settings/secret_key.h"
#include "support/temp_dir.h"

namespace {

using namespace parlix::settings;
using parlix::test::TempDir;

// Checks how the secret key is kept on disk and how text is sealed with such a key. The key tests
// use real folders and permission bits, and compare LoadOrCreateSecretKey, which makes a key when
// there is none, with ReadSecretKey, which reads an existing one. The sealing tests need no file:
// they take fixed keys from KeyOf and expect a sealed text to open with the same key and label,
// and not after a change to text, label or key. ModeOf gives 0 for a path it cannot stat, which
// matches no mode expected here.
mode_t ModeOf(const std::filesystem::path& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

TEST(SecretKey, CreatedOncePrivateAndReadBack)
{
    TempDir dir;
    const auto folder = dir.Path() / "share" / "parlix";
    // Has to come before the next call, which creates both folder levels and the key.
    EXPECT_FALSE(ReadSecretKey(folder));
    const auto key = LoadOrCreateSecretKey(folder);
    ASSERT_TRUE(key);
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(folder / kSecretKeyFileName), 0600u);
    // 32 bytes are the 256 bits of an AES-256 key, so the file holds the bare key without a
    // header.
    EXPECT_EQ(std::filesystem::file_size(folder / kSecretKeyFileName), 32u);
    EXPECT_EQ(LoadOrCreateSecretKey(folder), key);
    EXPECT_EQ(ReadSecretKey(folder), key);
    // A default-made directory_iterator is the end, so the distance is the number of entries; the
    // one entry is the key file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "temporary file left";
}

TEST(SecretKey, ConcurrentFirstUseAgreesOnOneKey)
{
    TempDir dir;
    std::vector<std::future<std::optional<SecretKey>>> racers;
    for (int i = 0; i < 8; ++i) {
        // Without launch::async the calls could be put off until get() and run one after another.
        // Taking dir by reference works even if an assertion returns early: racers is destroyed
        // before dir, and these futures wait for their threads.
        racers.push_back(std::async(std::launch::async, [&] { return LoadOrCreateSecretKey(dir.Path() / "k"); }));
    }
    for (auto& racer : racers) {
        const auto key = racer.get();
        ASSERT_TRUE(key);
        // A thread that lost the race must return the stored key and not one it made itself.
        EXPECT_EQ(key, ReadSecretKey(dir.Path() / "k"));
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path() / "k"), {}), 1);
}

TEST(SecretKey, DamagedKeyFileIsLeftAlone)
{
    TempDir dir;
    std::filesystem::create_directories(dir.Path() / "k");
    // Five bytes cannot be a key. The file must still stay, because a new key in its place could
    // not open what was sealed with the old one.
    dir.Write("k/secret.key", "short");
    EXPECT_FALSE(LoadOrCreateSecretKey(dir.Path() / "k"));
    EXPECT_EQ(dir.Read("k/secret.key"), "short");
}

// A key file or folder that someone else could have planted or changed is never used, and
// nothing is created in a folder that is not the user's own.
TEST(SecretKey, KeyOthersCouldPlantIsNotUsed)
{
    struct Case {
        const char* name;
        mode_t folderMode;
        mode_t fileMode;
        bool otherOwner;
    };
    // Each row departs from 0700, 0600 and the user's own file in one point: 0604 lets others read
    // the key, 0620 lets the group write it, and 0777 and 0770 let others add files to the folder.
    const Case cases[] = {
        {"KeyReadableByOthers", 0700, 0604, false},
        {"KeyWritableByGroup", 0700, 0620, false},
        {"FolderWritableByAll", 0777, 0600, false},
        {"FolderWritableByGroup", 0770, 0600, false},
        {"KeyOfAnotherUser", 0700, 0600, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.otherOwner && ::geteuid() != 0) continue;  // only root can give a file away
        TempDir dir;
        const auto folder = dir.Path() / "k";
        // The key is first made the regular way and then spoiled, so a refusal below comes from
        // the row's change and not from a missing file.
        const auto key = LoadOrCreateSecretKey(folder);
        ASSERT_TRUE(key);
        ASSERT_EQ(::chmod((folder / kSecretKeyFileName).c_str(), c.fileMode), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        if (c.otherOwner) {
            ASSERT_EQ(::chown((folder / kSecretKeyFileName).c_str(), 54321, 54321), 0);
        }
        EXPECT_FALSE(ReadSecretKey(folder));
        EXPECT_FALSE(LoadOrCreateSecretKey(folder));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "nothing replaced or added";
    }
    TempDir shared;
    // The sticky bit in 01777 stops users from deleting each other's files but not from creating
    // new ones, so the folder is still refused.
    ASSERT_EQ(::chmod(shared.Path().c_str(), 01777), 0);
    EXPECT_FALSE(LoadOrCreateSecretKey(shared.Path())) << "a shared folder like /tmp gets no key";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shared.Path()), {}), 0);
    // An empty path names no folder and gets no key.
    EXPECT_FALSE(LoadOrCreateSecretKey({}));
}

// Repeats one byte through the whole key, so equal fills give equal keys and KeyOf(1) differs from
// KeyOf(2).
SecretKey KeyOf(unsigned char fill)
{
    SecretKey key;
    key.fill(fill);
    return key;
}

TEST(SecretBox, SealsToPrefixedFormThatOpens)
{
    const auto sealed = SealSecret("hunter2 \xE2\x9C\x93", "Password", KeyOf(1));
    ASSERT_TRUE(sealed);
    EXPECT_TRUE(IsSealed(*sealed));
    EXPECT_EQ(sealed->find("hunter2"), std::string::npos);
    // GCM loses its protection when a nonce is used twice with one key, so sealing the same text
    // again has to give a different result.
    EXPECT_NE(*sealed, SealSecret("hunter2 \xE2\x9C\x93", "Password", KeyOf(1))) << "nonce must be fresh";
    EXPECT_EQ(OpenSecret(*sealed, "Password", KeyOf(1)), "hunter2 \xE2\x9C\x93");
}

struct TamperCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    std::string (*change)(std::string sealed);
    // The label used for opening; the text is sealed under "Password" in each case.
    const char* label;
    unsigned char keyFill;
};

void PrintTo(const TamperCase& c, std::ostream* os) { *os << c.name; }

class SecretTamperTest : public ::testing::TestWithParam<TamperCase> {};

TEST_P(SecretTamperTest, DoesNotOpen)
{
    const std::string sealed = *SealSecret("hunter2", "Password", KeyOf(1));
    EXPECT_EQ(OpenSecret(GetParam().change(sealed), GetParam().label, KeyOf(GetParam().keyFill)), std::nullopt);
}

std::string FlipMiddle(std::string s)
{
    // Needs more than 20 characters, or the index would lie past the end: 24 characters give index
    // 22.
    char& c = s[s.size() / 2 + 10];
    // Both letters belong to the Base64 alphabet, so the changed text is not refused for a bad
    // character, and an A turns into a B so that something really changes.
    c = c == 'A' ? 'B' : 'A';
    return s;
}

// Truncated takes off four characters, one whole Base64 group, so the length is still a multiple
// of four. The two Unchanged rows pass the seal on as it is and vary the key or the label.
const TamperCase kTamperCases[] = {
    {"Unchanged_OtherKey", [](std::string s) { return s; }, "Password", 2},
    {"Unchanged_OtherLabel", [](std::string s) { return s; }, "AI_APIKey", 1},
    {"ByteFlipped", FlipMiddle, "Password", 1},
    {"Truncated", [](std::string s) { return s.substr(0, s.size() - 4); }, "Password", 1},
    {"TagOnly", [](std::string) { return std::string(kSealedPrefix) + EncodeBase64(std::string(20, 'x')); },
     "Password", 1},
    {"NotBase64", [](std::string) { return std::string(kSealedPrefix) + "!!!!"; }, "Password", 1},
    {"NoPrefix", [](std::string s) { return s.substr(kSealedPrefix.size()); }, "Password", 1},
};

INSTANTIATE_TEST_SUITE_P(Settings, SecretTamperTest, ::testing::ValuesIn(kTamperCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct Base64Case {
    const char* name;
    std::string bytes;
    std::string text;
};

void PrintTo(const Base64Case& c, std::ostream* os) { *os << c.name; }

class Base64Test : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64Test, EncodesAndDecodesBack)
{
    EXPECT_EQ(EncodeBase64(GetParam().bytes), GetParam().text);
    EXPECT_EQ(DecodeBase64(GetParam().text), GetParam().bytes);
}

// HighBytes gives its length because a string made from the bare literal would end at the zero
// byte. FF FE 00 splits into the six-bit values 63, 63, 56 and 0, which are written "//4A".
INSTANTIATE_TEST_SUITE_P(Settings, Base64Test,
                         ::testing::Values(Base64Case{"Empty", "", ""}, Base64Case{"OneByte", "f", "Zg=="},
                                           Base64Case{"TwoBytes", "fo", "Zm8="},
                                           Base64Case{"ThreeBytes", "foo", "Zm9v"},
                                           Base64Case{"HighBytes", std::string("\xFF\xFE\x00", 3), "//4A"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Base64, RejectsNonCanonicalText)
{
    // "Zh==" differs from "Zg==" only in bits that the single byte does not use. A decoder that
    // ignored them would accept two spellings of "f", and a sealed text could be altered and still
    // open.
    for (const char* bad : {"Zg=", "Z===", "Zh==", "Zm9=Zm9v", "Zm 9", "Zm8=\n"}) {
        EXPECT_EQ(DecodeBase64(bad), std::nullopt) << bad;
    }
}

}  // namespace
