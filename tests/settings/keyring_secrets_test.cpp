// How the settings use a keyring, through a keyring kept in memory: what the file holds after a
// save for each answer of the keyring, and saves from several threads at once.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "settings/keyring_secrets.h"
#include "settings/server_record.h"
#include "settings/settings_notice.h"
#include "settings/settings_store.h"
#include "settings_fixture.h"

namespace {

using namespace parlix::settings;
using parlix::test::SettingsFixture;

// Keeps entries in memory; every write answers `writeStatus`.
class MemoryVault : public SecretVault {
public:
    // The status is fixed for the vault's life, so one vault plays one kind of keyring. The
    // settings reach a new answer by being given a new vault.
    explicit MemoryVault(VaultStatus writeStatus = VaultStatus::Stored) : m_writeStatus(writeStatus) {}

    VaultRead Write(const VaultEntry& entry, std::string_view secret) override
    {
        std::lock_guard lock(m_mutex);
        // Id and label together form the key. With a status other than Stored the map stays as it
        // was, so a later Read answers NotFound.
        if (m_writeStatus == VaultStatus::Stored) m_entries[entry.id + entry.label] = std::string(secret);
        return {m_writeStatus, {}, "answer"};
    }
    VaultRead Read(const VaultEntry& entry) override
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_entries.find(entry.id + entry.label);
        if (found == m_entries.end()) return {VaultStatus::NotFound, {}, {}};
        return {VaultStatus::Stored, found->second, {}};
    }
    VaultRead Remove(const VaultEntry& entry) override
    {
        std::lock_guard lock(m_mutex);
        // Erasing an absent key does nothing and still answers Stored, so removing an entry twice
        // counts as success.
        m_entries.erase(entry.id + entry.label);
        return {VaultStatus::Stored, {}, {}};
    }
    std::size_t Entries()
    {
        std::lock_guard lock(m_mutex);
        return m_entries.size();
    }

private:
    // Guards m_entries, since saves running in several threads may write, read and remove at the
    // same moment.
    std::mutex m_mutex;
    VaultStatus m_writeStatus;
    std::map<std::string, std::string> m_entries;
};

class KeyringSecretsTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // Notices outlive a test, so those left by an earlier one are drained here and the count
        // of refusals starts at zero.
        TakeSettingsNotices();
    }
    void TearDown() override
    {
        // The vault belongs to the whole process. It is taken out before the base class clears the
        // document, so later tests do not reach this one.
        SetSecretVault(nullptr);
        TakeSettingsNotices();
        SettingsFixture::TearDown();
    }
};

struct AnswerCase {
    const char* name;
    VaultStatus write;
    const char* fileHolds;  // the form of the password in the saved file
    int refusalsTold;
    KeyringState state;
};

TEST_F(KeyringSecretsTest, WhatTheFileHoldsForEachAnswerOfTheKeyring)
{
    const AnswerCase cases[] = {
        {"keyring takes it", VaultStatus::Stored, "Password=\"keyring:", 0, KeyringState::InUse},
        {"no keyring service", VaultStatus::NoService, "Password=\"protected:aes256gcm:", 0, KeyringState::Missing},
        {"keyring refuses", VaultStatus::Refused, "Password=\"protected:aes256gcm:", 1, KeyringState::Unusable},
        {"keyring does not answer", VaultStatus::Failed, "Password=\"protected:aes256gcm:", 1, KeyringState::Unusable},
    };
    for (const AnswerCase& c : cases) {
        SetSecretVault(std::make_shared<MemoryVault>(c.write));
        Load();
        ServerRecord record;
        record.name = u"net";
        record.password = u"hunter2";
        record.saslPassword = u"sasl";
        AddServer(record);
        ASSERT_EQ(SaveSettings(), 0) << c.name;
        // The second save meets the same two secrets again. Two secrets in two saves give four
        // chances to complain, yet a refusing keyring may be reported just once.
        ASSERT_EQ(SaveSettings(), 0) << c.name;
        EXPECT_NE(FileBytes().find(c.fileHolds), std::string::npos) << c.name << "\n" << FileBytes();
        EXPECT_EQ(FileBytes().find("hunter2"), std::string::npos) << c.name;
        int refusals = 0;
        for (const SettingsNotice& notice : TakeSettingsNotices()) {
            // The comparison adds 1 for a refusal and 0 for other kinds of notice.
            refusals += notice.kind == SettingsNotice::Kind::KeyringRefused;
        }
        EXPECT_EQ(refusals, c.refusalsTold) << c.name << ": told once however many secrets and saves";
        EXPECT_EQ(CurrentKeyringState(), c.state) << c.name;
        EXPECT_EQ(ReadServers().at(0).password, u"hunter2") << c.name;
        // Without this the next row would load this row's server, and AddServer would put the new
        // one behind it, out of reach of at(0).
        std::filesystem::remove(SettingsFilePath());
    }
}

TEST_F(KeyringSecretsTest, SavesFromSeveralThreadsLeaveOneEntryPerSecret)
{
    auto vault = std::make_shared<MemoryVault>();
    SetSecretVault(vault);
    Load();
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 30; ++i) {
                // The threads overwrite one setting with key-a, key-b or key-c, so values replaced
                // by another thread leave vault entries to clear away. The number t is captured by
                // value because the loop changes it while the threads run.
                WriteRootText(keys::kAiApiKey, u"key-" + std::u16string(1, static_cast<char16_t>(u'a' + t)));
                SaveSettings();
                ReadRootText(keys::kAiApiKey);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    ASSERT_EQ(SaveSettings(), 0);
    EXPECT_EQ(vault->Entries(), 1u) << "replaced keys leave the keyring once the file no longer names them";
    // Which thread wrote last is open, so the winner is read here and compared after the reload.
    // The prefix check below rules out an empty key that would match itself.
    const std::u16string key = ReadRootText(keys::kAiApiKey);
    SetSecretVault(vault);  // a new run: read from the keyring again
    LoadSettings();
    EXPECT_EQ(ReadRootText(keys::kAiApiKey), key);
    EXPECT_EQ(key.substr(0, 4), u"key-");
}

}  // namespace
