// The process-wide settings document behind one recursive mutex.
#include "settings/settings_store.h"

#include "settings/int_format.h"
#include "settings/secret_keeper.h"
#include "settings/stored_secret.h"
#include "xml/text_conversion.h"

namespace parlix::settings {

namespace {

struct Store {
    std::recursive_mutex mutex;
    XMLK::XML doc;
    std::optional<std::filesystem::path> dataFolder;  // DefaultDataFolder() until set
};

Store& TheStore()
{
    static Store store;
    return store;
}

bool IsSecretRootKey(std::string_view key) { return key == keys::kAiApiKey; }

std::shared_ptr<XMLK::XMLVariable> RootVariable(XMLK::XML& doc, std::string_view key)
{
    return doc.root.FindOrAddVariable(key);
}

std::shared_ptr<XMLK::XMLVariable> NickVariable(XMLK::XML& doc, std::string_view key)
{
    return doc.root.FindOrAddChild(keys::kNickElement)->FindOrAddVariable(key);
}

}  // namespace

namespace detail {

std::recursive_mutex& SettingsMutex() { return TheStore().mutex; }

XMLK::XML& SettingsDocument() { return TheStore().doc; }

}  // namespace detail

void SetDataFolder(const std::filesystem::path& folder)
{
    std::lock_guard lock(TheStore().mutex);
    TheStore().dataFolder = folder;
}

std::filesystem::path DataFolder()
{
    std::lock_guard lock(TheStore().mutex);
    Store& store = TheStore();
    return store.dataFolder ? *store.dataFolder : DefaultDataFolder();
}

std::filesystem::path SettingsFilePath() { return DataFolder() / kSettingsFileName; }

void SetKeyFolder(const std::filesystem::path& folder) { SetSecretKeyFolder(folder); }

std::filesystem::path KeyFolder() { return SecretKeyFolder(); }

void LoadSettings(const std::filesystem::path& file)
{
    std::lock_guard lock(TheStore().mutex);
    if (file.has_parent_path()) CreateFolder(file.parent_path());
    // The parse result does not matter: whatever parsed before an error is kept.
    TheStore().doc.Load(file);
}

void LoadSettings() { LoadSettings(SettingsFilePath()); }

int SaveSettings()
{
    std::lock_guard lock(TheStore().mutex);
    XMLK::XML& doc = TheStore().doc;
    const BlankedSecrets blanked = SealPlainSecrets(doc);
    const int result = doc.Save();
    RestoreBlankedSecrets(blanked);
    return result;
}

std::optional<int> ParseRootInt(std::string_view key)
{
    return WithSettings([&](XMLK::XML& doc) { return ParseScanfInt(RootVariable(doc, key)->Value()); });
}

int ReadRootInt(std::string_view key, int fallback) { return ParseRootInt(key).value_or(fallback); }

void WriteRootInt(std::string_view key, int value)
{
    WithSettings([&](XMLK::XML& doc) { RootVariable(doc, key)->SetValue(FormatInt(value)); });
}

std::u16string ReadRootText(std::string_view key)
{
    return WithSettings([&](XMLK::XML& doc) {
        const auto variable = RootVariable(doc, key);
        return IsSecretRootKey(key) ? RevealSecret(*variable) : variable->ValueWide();
    });
}

void WriteRootText(std::string_view key, std::u16string_view value)
{
    WithSettings([&](XMLK::XML& doc) {
        const auto variable = RootVariable(doc, key);
        if (IsSecretRootKey(key)) {
            StoreSecret(*variable, value);
        } else {
            variable->SetValueWide(value);
        }
    });
}

std::u16string ReadNickText(std::string_view key)
{
    return WithSettings([&](XMLK::XML& doc) { return NickVariable(doc, key)->ValueWide(); });
}

void WriteNickText(std::string_view key, std::u16string_view value)
{
    WithSettings([&](XMLK::XML& doc) { NickVariable(doc, key)->SetValueWide(value); });
}

std::u16string ReadKickReason()
{
    std::u16string reason = ReadRootText(keys::kKickReason);
    return reason.empty() ? std::u16string(keys::kDefaultKickReason) : reason;
}

}  // namespace parlix::settings
