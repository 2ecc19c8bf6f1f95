// Secrets in a real Secret Service (GNOME Keyring on a private bus): stored and read back after a
// restart, sealed values moved at the first save that finds the keyring, kept sealed while there
// is none, and nothing lost while the keyring is locked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "settings/keyring_secrets.h"
#include "settings/proxy_setting.h"
#include "settings/qt/qt_secret_vault.h"
#include "settings/server_record.h"
#include "settings/settings_notice.h"
#include "settings/settings_store.h"
#include "settings/stored_secret.h"
#include "settings/settings_fixture.h"
#include "settings_qt/secret_service_daemon.h"

namespace {

using namespace parlix::settings;
using parlix::test::SecretServiceDaemon;

// Shared setup for the keyring tests. SetUp only constructs the daemon, so a test without Start
// runs with no keyring. A test that wants one calls Start and then Restart, which installs a vault
// and reloads the file.
class KeyringTest : public parlix::test::SettingsFixture {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp at once and the test body does not run, but TearDown still
        // does. m_daemon is then null, and resetting it does nothing.
        if (!std::getenv("PARLIX_PRIVATE_BUS")) GTEST_SKIP() << "needs a private session bus";
        SettingsFixture::SetUp();
        // Drops notices left by earlier work, so RefusalsTold counts only what this test causes.
        TakeSettingsNotices();
        m_daemon = std::make_unique<SecretServiceDaemon>(m_dir.Path() / "desktop-home");
    }

    void TearDown() override
    {
        // The vault is shared by the whole process. It is taken out before the daemon ends, and
        // the next test does not inherit it.
        SetSecretVault(nullptr);
        m_daemon.reset();
        SettingsFixture::TearDown();
    }

    // What a new run of the program does: a fresh vault, the file read again.
    void Restart()
    {
        // The new vault must be in place before the load, so that references in the file are
        // resolved through it and not through the previous run's vault.
        SetSecretVault(std::make_shared<parlix::settings_qt::QtSecretVault>());
        LoadSettings();
    }

    static ServerRecord Libera()
    {
        ServerRecord record;
        record.name = u"Libera";
        record.address = u"irc.libera.example";
        // The check mark tests that text outside ASCII survives the round trip.
        // ExpectNoSecretInClear looks only for the ASCII part before it.
        record.password = u"server-pass-\u2713";
        record.saslAccount = u"me";
        record.saslPassword = u"sasl-pass";
        return record;
    }

    // A file whose secrets are sealed, as written before the keyring was used.
    void WriteSealedFile()
    {
        // With no vault set, the save seals the values in the file even if the daemon is already
        // running.
        SetSecretVault(nullptr);
        Load();
        AddServer(Libera());
        WriteRootText(keys::kAiServer, u"https://ai.example");
        WriteRootText(keys::kAiApiKey, u"sk-secret");
        ASSERT_EQ(SaveSettings(), 0);
        // Three secrets are written: server password, SASL password and AI key. A failed ASSERT
        // leaves only this helper, and the calling test goes on.
        ASSERT_EQ(Count("protected:aes256gcm:"), 3);
    }

    std::size_t Count(const std::string& what) const
    {
        const std::string file = FileBytes();
        std::size_t count = 0;
        // The search resumes one character after each match, so overlapping matches would count
        // too.
        for (auto at = file.find(what); at != std::string::npos; at = file.find(what, at + 1)) ++count;
        return count;
    }

    void ExpectNoSecretInClear() const
    {
        // The proxy password is not in this list; the test that sets one checks for it itself.
        for (const char* secret : {"server-pass", "sasl-pass", "sk-secret", "new-pass"}) {
            EXPECT_EQ(FileBytes().find(secret), std::string::npos) << secret;
        }
    }

    void ExpectLiberaSecrets()
    {
        const std::vector<ServerRecord> servers = ReadServers();
        ASSERT_FALSE(servers.empty());
        EXPECT_EQ(servers[0].password, u"server-pass-\u2713");
        EXPECT_EQ(servers[0].saslPassword, u"sasl-pass");
        EXPECT_EQ(ReadRootText(keys::kAiApiKey), u"sk-secret");
    }

    static int RefusalsTold()
    {
        int count = 0;
        for (const SettingsNotice& notice : TakeSettingsNotices()) {
            // The comparison adds 1 or 0. Taking the notices empties the queue, so a second call
            // counts only refusals since the first, and notices of other kinds are dropped.
            count += notice.kind == SettingsNotice::Kind::KeyringRefused;
        }
        return count;
    }

    std::unique_ptr<SecretServiceDaemon> m_daemon;
};

TEST_F(KeyringTest, SecretsAreStoredLabelledAndReadBackAfterRestart)
{
    ASSERT_TRUE(m_daemon->Start());
    Restart();
    AddServer(Libera());
    WriteRootText(keys::kAiServer, u"https://ai.example");
    WriteRootText(keys::kAiApiKey, u"sk-secret");
    WriteGlobalProxy({ProxyType::Socks5, u"127.0.0.1", 1080, u"me", u"proxy-pass"});
    ASSERT_EQ(SaveSettings(), 0);
    // Four secrets: the two of Libera, the AI key and the proxy password. The quote in the pattern
    // ties each match to the start of a quoted value.
    EXPECT_EQ(Count("\"keyring:"), 4) << FileBytes();
    EXPECT_EQ(Count("protected:"), 0);
    ExpectNoSecretInClear();
    EXPECT_EQ(FileBytes().find("proxy-pass"), std::string::npos);
    // The lists are compared in order, and the expected labels stand in code point order, capitals
    // before small letters.
    EXPECT_EQ(SecretServiceDaemon::Labels(),
              QStringList({QStringLiteral("Parlix: AI service key https://ai.example"),
                           QStringLiteral("Parlix: SASL password for Libera"),
                           QStringLiteral("Parlix: proxy password for socks5://127.0.0.1:1080"),
                           QStringLiteral("Parlix: server password for Libera")}));
    EXPECT_EQ(CurrentKeyringState(), KeyringState::InUse);

    // A new run reads them from the keyring.
    Restart();
    ExpectLiberaSecrets();
    EXPECT_EQ(ReadGlobalProxy().password, u"proxy-pass");
    EXPECT_EQ(RefusalsTold(), 0);
}

TEST_F(KeyringTest, WithoutKeyringValuesStaySealedAndMoveAtFirstSaveThatFindsOne)
{
    WriteSealedFile();
    Restart();
    // The daemon object exists but was never started, so the state is Missing and not Unusable.
    EXPECT_EQ(CurrentKeyringState(), KeyringState::Missing);
    ExpectLiberaSecrets();
    ASSERT_EQ(SaveSettings(), 0);
    EXPECT_EQ(Count("protected:aes256gcm:"), 3) << "no keyring: the sealed values stay";
    EXPECT_EQ(RefusalsTold(), 0) << "a missing keyring is no refusal";

    ASSERT_TRUE(m_daemon->Start());
    Restart();
    ASSERT_EQ(SaveSettings(), 0);
    EXPECT_EQ(Count("protected:"), 0);
    EXPECT_EQ(Count("\"keyring:"), 3);
    ExpectNoSecretInClear();
    Restart();
    ExpectLiberaSecrets();
}

TEST_F(KeyringTest, LockedKeyringIsToldOnceAndLosesNothing)
{
    ASSERT_TRUE(m_daemon->Start());
    // Seals the values although the daemon runs; the Restart and save that follow move all three
    // into the keyring.
    WriteSealedFile();
    Restart();
    ASSERT_EQ(SaveSettings(), 0);
    const std::string moved = FileBytes();
    ASSERT_EQ(Count("\"keyring:"), 3);
    ASSERT_TRUE(SecretServiceDaemon::LockAll());

    // Started with the keyring locked: the secrets cannot be read, and writing the records back
    // as the pages read them (empty secrets) and saving keeps every reference.
    Restart();
    std::vector<ServerRecord> servers = ReadServers();
    ASSERT_EQ(servers.size(), 1u);
    EXPECT_EQ(servers[0].password, u"");
    EXPECT_EQ(ReadRootText(keys::kAiApiKey), u"");
    // An empty secret that could not be read must not count as a removal.
    // ReplacedAndRemovedSecretsLeaveTheKeyring covers the opposite case, where a readable secret
    // is cleared on purpose.
    ASSERT_TRUE(WriteServer(0, servers[0]));
    WriteRootText(keys::kAiApiKey, ReadRootText(keys::kAiApiKey));
    ServerRecord added;
    added.name = u"OFTC";
    added.password = u"new-pass";
    AddServer(added);
    ASSERT_EQ(SaveSettings(), 0);
    // The second save checks that the refusal is not told again: RefusalsTold below expects 1 for
    // both saves together.
    ASSERT_EQ(SaveSettings(), 0);
    EXPECT_EQ(Count("\"keyring:"), 3) << FileBytes();
    for (const std::string reference : {"Parlix: server password for Libera", "Parlix: SASL password for Libera",
                                        "Parlix: AI service key https://ai.example"}) {
        EXPECT_NE(FileBytes().find(reference), std::string::npos) << reference;
    }
    EXPECT_EQ(Count("protected:aes256gcm:"), 1) << "the new password waits sealed";
    ExpectNoSecretInClear();
    EXPECT_EQ(RefusalsTold(), 1);
    EXPECT_EQ(CurrentKeyringState(), KeyringState::Unusable);

    // Unlocked again and started anew: everything is there, and the waiting password moves in.
    ASSERT_TRUE(m_daemon->UnlockLogin());
    Restart();
    ExpectLiberaSecrets();
    // Read before the save, so this value still comes from its sealed form. The save then brings
    // the references from 3 to 4.
    EXPECT_EQ(ReadServers().at(1).password, u"new-pass");
    ASSERT_EQ(SaveSettings(), 0);
    EXPECT_EQ(Count("\"keyring:"), 4);
    EXPECT_EQ(RefusalsTold(), 0);
    EXPECT_EQ(moved.substr(0, 10), FileBytes().substr(0, 10));
}

TEST_F(KeyringTest, ReplacedAndRemovedSecretsLeaveTheKeyring)
{
    ASSERT_TRUE(m_daemon->Start());
    Restart();
    AddServer(Libera());
    ASSERT_EQ(SaveSettings(), 0);
    ASSERT_EQ(SecretServiceDaemon::Labels().size(), 2);

    ServerRecord changed = ReadServers().at(0);
    // Writing back a record that was read successfully sets the baseline before the real change.
    ASSERT_TRUE(WriteServer(0, changed));
    ASSERT_EQ(SaveSettings(), 0);
    const std::string unchanged = FileBytes();
    changed.password = u"other";
    changed.saslPassword.clear();
    ASSERT_TRUE(WriteServer(0, changed));
    ASSERT_EQ(SaveSettings(), 0);
    // One label remains: the replaced password did not leave a second item behind, and the cleared
    // SASL password took its item with it.
    EXPECT_EQ(SecretServiceDaemon::Labels(), QStringList({QStringLiteral("Parlix: server password for Libera")}));
    Restart();
    EXPECT_EQ(ReadServers().at(0).password, u"other");
    EXPECT_EQ(ReadServers().at(0).saslPassword, u"");

    ASSERT_TRUE(DeleteServer(0));
    ASSERT_EQ(SaveSettings(), 0);
    // Deleting the record and saving must also remove its last secret from the keyring, not just
    // the reference in the file.
    EXPECT_TRUE(SecretServiceDaemon::Labels().isEmpty());
    EXPECT_NE(unchanged.find("keyring:"), std::string::npos);
}

}  // namespace
