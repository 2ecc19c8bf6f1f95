// Secrets in the settings file: never in clear on disk, old plain values protected at the next
// save, damaged values read as empty.
#include <gtest/gtest.h>

#include "settings/secret_box.h"
#include "settings/server_record.h"
#include "settings/settings_store.h"
#include "settings_fixture.h"

namespace {

using namespace parlix::settings;
using parlix::test::SettingsFixture;

// Adds to the shared fixture a look at the raw stored text. The tests compare it with what
// ReadServers and ReadRootText return, as the two must differ for a secret.
class StoredSecretTest : public SettingsFixture {
protected:
    // Goes around ReadServers to the Password variable of the first server, so it gives the sealed
    // text and not the password. It reads the document in memory, not the file, and needs a server
    // to have been added or loaded before.
    std::string StoredPassword()
    {
        return WithSettings([](XMLK::XML& doc) {
            return doc.root.FindOrAddChild("Servers")->Child(0)->FindOrAddVariable("Password")->Value();
        });
    }
};

TEST_F(StoredSecretTest, FileNeverHoldsSecretsInClear)
{
    Load();
    ServerRecord server;
    server.name = u"net";
    // The check mark is outside ASCII, so the round trip also covers the text conversion. The
    // search in the file uses the ASCII part alone.
    server.password = u"hunter2-\u2713";
    server.saslPassword = u"sasl-hush";
    AddServer(server);
    WriteRootText(keys::kAiApiKey, u"sk-very-secret");
    ASSERT_EQ(SaveSettings(), 0);

    const std::string file = FileBytes();
    EXPECT_EQ(file.find("hunter2"), std::string::npos);
    EXPECT_EQ(file.find("sk-very-secret"), std::string::npos);
    EXPECT_EQ(file.find("sasl-hush"), std::string::npos);
    // The leading space matters: without it the search would also match the end of SaslPassword
    // and prove nothing about Password.
    EXPECT_NE(file.find(" Password=\"protected:aes256gcm:"), std::string::npos);
    EXPECT_NE(file.find("SaslPassword=\"protected:aes256gcm:"), std::string::npos);
    EXPECT_NE(file.find("AI_APIKey=\"protected:aes256gcm:"), std::string::npos);
    EXPECT_TRUE(IsSealed(StoredPassword())) << "raw access sees only the protected form";

    // Loading again makes the reads below depend on what was saved.
    LoadSettings();
    EXPECT_EQ(ReadServers().at(0).password, u"hunter2-\u2713");
    EXPECT_EQ(ReadServers().at(0).saslPassword, u"sasl-hush");
    EXPECT_EQ(ReadRootText(keys::kAiApiKey), u"sk-very-secret");
}

TEST_F(StoredSecretTest, PlainValueFromOlderFileIsReadThenProtectedAtNextSave)
{
    // The three values share the start "plain-", so one search after the save covers them all.
    const std::string bytes = "<e AI_APIKey=\"plain-key\"><Servers><s Name=\"n\" Password=\"plain-pass\" SaslPassword=\"plain-sasl\"/></Servers></e>";
    Load(&bytes);
    EXPECT_EQ(ReadServers().at(0).password, u"plain-pass");
    EXPECT_EQ(ReadServers().at(0).saslPassword, u"plain-sasl");
    EXPECT_EQ(ReadRootText(keys::kAiApiKey), u"plain-key");
    ASSERT_EQ(SaveSettings(), 0);
    EXPECT_EQ(FileBytes().find("plain-"), std::string::npos);
    EXPECT_EQ(ReadServers().at(0).password, u"plain-pass");
    EXPECT_EQ(ReadRootText(keys::kAiApiKey), u"plain-key");
}

// The damage function gets a valid sealed text and returns the broken one. It is a plain function
// pointer, so the lambdas in the table can't capture anything.
struct DamageCase {
    const char* name;
    std::string (*damage)(const std::string& sealed);
};

// GoogleTest finds this by its name and prints the case name in place of the raw bytes of the
// struct.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedSecretTest : public StoredSecretTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSecretTest, ReadsEmptyAndIsKeptAsStored)
{
    Load();
    ServerRecord server;
    server.password = u"hunter2";
    AddServer(server);
    // AddServer has already sealed the password in the document, so a real sealed text is at hand
    // without a save.
    const std::string damaged = GetParam().damage(StoredPassword());
    const std::string bytes = "<e><Servers><s Password=\"" + damaged + "\"/></Servers></e>";
    Load(&bytes);
    EXPECT_EQ(ReadServers().at(0).password, u"");
    ASSERT_EQ(SaveSettings(), 0);
    EXPECT_EQ(StoredPassword(), damaged) << "an unreadable value is not thrown away";
}

// The last case keeps the prefix, so it counts as sealed and must not be read as an old plain
// value.
INSTANTIATE_TEST_SUITE_P(
    Settings, DamagedSecretTest,
    ::testing::Values(DamageCase{"Truncated", [](const std::string& s) { return s.substr(0, s.size() - 8); }},
                      DamageCase{"ByteChanged",
                                 [](const std::string& s) {
                                     std::string t = s;
                                     // Takes R when the character is already Q, so the text
                                     // differs from the original whatever it held. Both letters
                                     // belong to the base64 alphabet.
                                     t[kSealedPrefix.size() + 20] = t[kSealedPrefix.size() + 20] == 'Q' ? 'R' : 'Q';
                                     return t;
                                 }},
                      DamageCase{"GarbageAfterPrefix", [](const std::string&) {
                                     return std::string(kSealedPrefix) + "not base64";
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoredSecretTest, ValueSealedWithAnotherKeyReadsEmpty)
{
    Load();
    WriteRootText(keys::kAiApiKey, u"sk-1");
    // The document stays loaded and just the key folder changes, so the text sealed before now
    // meets another key.
    SetKeyFolder(m_dir.Path() / "other-keys");
    EXPECT_EQ(ReadRootText(keys::kAiApiKey), u"");
}

TEST_F(StoredSecretTest, WithoutUsableKeySecretIsKeptOnlyInMemory)
{
    // A regular file where the key folder should be: no key can be created.
    m_dir.Write("blocker", "x");
    SetKeyFolder(m_dir.Path() / "blocker" / "keys");
    const std::string bytes = "<e AI_APIKey=\"plain-key\"/>";
    Load(&bytes);
    WriteRootText(keys::kAiServer, u"https://ai.example");
    ASSERT_EQ(SaveSettings(), 0);
    EXPECT_EQ(FileBytes().find("plain-key"), std::string::npos);
    // The key name stays in the file with an empty value, neither plain nor sealed.
    EXPECT_NE(FileBytes().find("AI_APIKey=\"\""), std::string::npos);
    EXPECT_EQ(ReadRootText(keys::kAiApiKey), u"plain-key") << "still usable in this run";

    // A secret that merely starts like a sealed one must not reach the disk on the strength of its
    // prefix.
    WriteRootText(keys::kAiApiKey, u"protected:aes256gcm:looks-sealed");
    ASSERT_EQ(SaveSettings(), 0);
    EXPECT_EQ(FileBytes().find("looks-sealed"), std::string::npos);
}

}  // namespace
