// The process-wide settings document behind one recursive mutex.
#include "settings/settings_store.h"

#include "settings/ui_messages.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <system_error>
#include <vector>

#include "settings/broken_copy.h"
#include "settings/int_format.h"
#include "settings/keyring_secrets.h"
#include "settings/secret_keeper.h"
#include "settings/settings_notice.h"
#include "settings/stored_secret.h"
#include "xml/read_file.h"
#include "xml/text_conversion.h"

namespace parlix::settings {

namespace {

// The scrollback limit as last read; -1 when the document may hold another value.
std::atomic<int> g_scrollbackLines{-1};

}  // namespace

namespace {

// Keeps the one settings document of the process, loads and saves it, and gives typed access to
// its values. The accessors work on the document in memory, and SaveSettings writes it to the
// file. LoadSettings resets the state and notes in brokenOriginal or unreadableError what went
// wrong; SaveSettings consults both before it writes. Load and save collect their notices while
// locked and announce them after unlocking.
struct Store {
    std::recursive_mutex mutex;
    XMLK::XML doc;
    std::optional<std::filesystem::path> dataFolder;  // DefaultDataFolder() until set
    // The file as it was read, when it did not read whole and its copy could not be made yet:
    // nothing may save over it before the copy exists.
    std::optional<std::string> brokenOriginal;
    // Set when something is in the file's place that could not be read (a folder, no read
    // permission): saving over what could not be read is refused.
    int unreadableError = 0;
    // A failed save is told once, until a save succeeds again.
    bool saveFailureTold = false;
};

Store& TheStore()
{
    // Built on the first call, so it is ready whenever it is needed, and the language makes that
    // first construction thread-safe.
    static Store store;
    return store;
}

bool IsSecretRootKey(std::string_view key) { return key == keys::kAiApiKey || key == keys::kProxyPassword; }

std::shared_ptr<XMLK::XMLVariable> RootVariable(XMLK::XML& doc, std::string_view key)
{
    return doc.root.FindOrAddVariable(key);
}

std::shared_ptr<XMLK::XMLVariable> NickVariable(XMLK::XML& doc, std::string_view key)
{
    // Adds the element and then the attribute when missing, so reading a nick value can change the
    // document too.
    return doc.root.FindOrAddChild(keys::kNickElement)->FindOrAddVariable(key);
}

std::string SystemReason(int error) { return std::generic_category().message(error); }

// Records a failed save; the first of a run of failures becomes a notice.
int SaveFailed(Store& store, const std::filesystem::path& file, int error, std::vector<SettingsNotice>& notices)
{
    if (!store.saveFailureTold) {
        store.saveFailureTold = true;
        notices.push_back({SettingsNotice::Kind::CannotSave, file, {}, SystemReason(error)});
    }
    return XMLK::kXmlAssignOrWrite;
}

// Keeps the broken original beside the file; true when there is nothing (more) to keep.
bool KeepBrokenOriginal(Store& store, const std::filesystem::path& file, std::vector<SettingsNotice>& notices)
{
    if (!store.brokenOriginal) return true;
    const auto copy = KeepBrokenCopy(file, *store.brokenOriginal, std::time(nullptr));
    if (!copy) return false;
    // Dropped only once the copy exists. After a failed copy the bytes stay, so the next save
    // tries again.
    store.brokenOriginal.reset();
    notices.push_back({SettingsNotice::Kind::BrokenFileKept, file, *copy, {}});
    return true;
}

// To be called with the settings mutex released: adding a notice runs the handler, which may wait
// for a thread that needs the settings.
void Announce(std::vector<SettingsNotice>& notices)
{
    for (SettingsNotice& notice : notices) AddSettingsNotice(std::move(notice));
}

}  // namespace

namespace detail {

std::recursive_mutex& SettingsMutex() { return TheStore().mutex; }

// Use the reference only while holding SettingsMutex, since other threads change the same
// document.
XMLK::XML& SettingsDocument() { return TheStore().doc; }

}  // namespace detail

void SetDataFolder(const std::filesystem::path& folder)
{
    std::lock_guard lock(TheStore().mutex);
    // Only later path lookups see the new folder. A document already loaded keeps its file name
    // and is still saved there.
    TheStore().dataFolder = folder;
}

std::filesystem::path DataFolder()
{
    std::lock_guard lock(TheStore().mutex);
    Store& store = TheStore();
    // The default is looked up on each call and not stored, so the folder stays open until
    // SetDataFolder fixes it.
    return store.dataFolder ? *store.dataFolder : DefaultDataFolder().value_or(std::filesystem::path());
}

std::filesystem::path SettingsFilePath()
{
    const std::filesystem::path folder = DataFolder();
    // An empty folder stays empty: joining it with the name would give a relative path, and so a
    // file in the current directory.
    return folder.empty() ? folder : folder / kSettingsFileName;
}

void SetKeyFolder(const std::filesystem::path& folder) { SetSecretKeyFolder(folder); }

std::filesystem::path KeyFolder() { return SecretKeyFolder(); }

void LoadSettings(const std::filesystem::path& file)
{
    std::vector<SettingsNotice> notices;
    {
        std::lock_guard lock(TheStore().mutex);
        Store& store = TheStore();
        if (file.has_parent_path()) CreateFolder(file.parent_path());
        store.brokenOriginal.reset();
        store.unreadableError = 0;
        store.saveFailureTold = false;
        XMLK::XML& doc = store.doc;
        doc.Clear();
        doc.docType.text.clear();
        doc.fileName = file.string();
        XMLK::FileContents contents = XMLK::ReadWholeFile(file);
        if (contents.status == XMLK::FileContents::Status::Unreadable) {
            store.unreadableError = contents.error;
        } else if (contents.status == XMLK::FileContents::Status::Read) {
            // Whatever parsed before an error is kept; a file that did not parse whole (cut
            // short, empty, zero bytes) is copied aside at once, before any save replaces it.
            if (doc.ParseFileBytes(contents.bytes) != XMLK::kXmlSuccess) {
                store.brokenOriginal = std::move(contents.bytes);
                KeepBrokenOriginal(store, file, notices);
            }
        }
        NoteLoadedReferences(doc);
    }
    g_scrollbackLines.store(-1, std::memory_order_relaxed);
    Announce(notices);
}

void LoadSettings() { LoadSettings(SettingsFilePath()); }

int SaveSettings()
{
    std::vector<SettingsNotice> notices;
    const bool willWrite = WithSettings([](XMLK::XML& doc) {
        return !doc.fileName.empty() && TheStore().unreadableError == 0;
    });
    // Only for a save that will write: what moved is in the file once it succeeds.
    if (willWrite) MoveSecretsToKeyring(notices);
    std::vector<std::string> dropped;
    int result = XMLK::kXmlSuccess;
    {
        std::lock_guard lock(TheStore().mutex);
        Store& store = TheStore();
        XMLK::XML& doc = store.doc;
        const std::filesystem::path file(doc.fileName);
        if (file.empty()) {
            result = XMLK::kXmlAssignOrWrite;
        } else if (store.unreadableError != 0) {
            result = SaveFailed(store, file, store.unreadableError, notices);
        } else if (!KeepBrokenOriginal(store, file, notices)) {
            result = SaveFailed(store, file, errno, notices);
        } else {
            const BlankedSecrets blanked = SealPlainSecrets(doc);
            result = doc.Save();
            const int error = errno;
            RestoreBlankedSecrets(blanked);
            if (result == XMLK::kXmlSuccess) {
                store.saveFailureTold = false;
                // Only a file on disk that no longer refers to an entry lets it go.
                dropped = DroppedReferences(doc);
            } else {
                SaveFailed(store, file, error, notices);
            }
        }
    }
    RemoveEntries(dropped, notices);
    Announce(notices);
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
    g_scrollbackLines.store(-1, std::memory_order_relaxed);
}

std::u16string ReadRootText(std::string_view key)
{
    std::u16string text = WithSettings([&](XMLK::XML& doc) {
        const auto variable = RootVariable(doc, key);
        return IsSecretRootKey(key) ? RevealSecret(*variable) : variable->ValueWide();
    });
    // A keyring that refused the read is told outside the settings lock.
    for (SettingsNotice& notice : TakeKeyringNotices()) AddSettingsNotice(std::move(notice));
    return text;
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

int ReadRootIntInRange(std::string_view key, int lowest, int highest, int fallback)
{
    const std::optional<int> value = ParseRootInt(key);
    // A value outside the range is not clamped: letter size 500 is above 400 and gives the default
    // 14, not 400.
    return value && *value >= lowest && *value <= highest ? *value : fallback;
}

int ReadLetterSize()
{
    return ReadRootIntInRange(keys::kLetterSize, keys::kSmallestLetterSize, keys::kLargestLetterSize,
                              keys::kDefaultLetterSize);
}

int ReadSendBurst()
{
    // Both ends count as valid: 1 and 100 are kept, while 0 and 101 give 5.
    return ReadRootIntInRange(keys::kSendBurst, keys::kFewestSendBurst, keys::kMostSendBurst, keys::kDefaultSendBurst);
}

int ReadSendInterval()
{
    // An interval of 50 is below 100 and gives 2000.
    return ReadRootIntInRange(keys::kSendInterval, keys::kShortestSendInterval, keys::kLongestSendInterval,
                              keys::kDefaultSendInterval);
}

int ReadScrollbackLines()
{
    return ReadRootIntInRange(keys::kScrollbackLines, keys::kFewestScrollbackLines, keys::kMostScrollbackLines,
                              keys::kDefaultScrollbackLines);
}

int CachedScrollbackLines()
{
    int lines = g_scrollbackLines.load(std::memory_order_relaxed);
    if (lines < 0) {
        lines = ReadScrollbackLines();
        g_scrollbackLines.store(lines, std::memory_order_relaxed);
    }
    return lines;
}

int ReadHistoryLines()
{
    // Zero lies in the range, so it is kept as a real choice; text that is not a number gives 100.
    return ReadRootIntInRange(keys::kHistoryLines, keys::kFewestHistoryLines, keys::kMostHistoryLines,
                              keys::kDefaultHistoryLines);
}

std::u16string ReadKickReason()
{
    std::u16string reason = ReadRootText(keys::kKickReason);
    // Unset, the reason speaks the interface's language.
    return reason.empty() ? FormatUiMessage(UiMessage::DefaultKickReason) : reason;
}

std::u16string ReadQuitReason()
{
    std::u16string reason = ReadRootText(keys::kQuitReason);
    return reason.empty() ? std::u16string(keys::kDefaultQuitReason) : reason;
}

int ReadPasteLines()
{
    return ReadRootIntInRange(keys::kPasteLines, keys::kFewestPasteLines, keys::kMostPasteLines,
                              keys::kDefaultPasteLines);
}

std::u16string ReadHighlightWords()
{
    // Has no default: empty text is returned as it is.
    return ReadRootText(keys::kHighlightWords);
}

std::vector<std::u16string> ReadNotifyList()
{
    std::vector<std::u16string> nicks;
    const std::u16string text = ReadRootText(keys::kNotifyList);
    std::u16string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find_first_of(u", \t"), rest.size());
        if (end > 0) nicks.emplace_back(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return nicks;
}

void WriteNotifyList(const std::vector<std::u16string>& nicks)
{
    std::u16string text;
    for (const std::u16string& nick : nicks) {
        if (!text.empty()) text += u", ";
        text += nick;
    }
    WriteRootText(keys::kNotifyList, text);
}

}  // namespace parlix::settings
