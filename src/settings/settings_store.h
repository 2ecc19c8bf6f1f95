// The one process-wide settings document, its file, and the locked ways to read and write it.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/data_folder.h"
#include "settings/settings_keys.h"
#include "xml/xml_document.h"

namespace parlix::settings {

// Every access to the document, saves included, holds one mutex, so the UI thread and the
// session threads (which read the identity when they register) never see it half-changed. The
// mutex is recursive: code inside WithSettings may call the helpers below, or SaveSettings.
// Never wait, post to another thread or run a script while holding it.
//
// Secrets (AI_APIKey on the root, Password and SaslPassword on server entries) are kept in the
// document in their protected form, the same text the file holds; the helpers here and in
// server_record.h reveal them only to the caller that asks and protect new values as they are
// written. A plain value found in an older file stays readable and is protected by the next
// save. With a desktop keyring installed (keyring_secrets.h), a save moves sealed and plain
// values into it and the attribute then holds only a reference; without one, or when it refuses,
// they stay sealed. Code that reads a secret attribute directly through WithSettings sees the
// protected form or the reference, never the secret.

// Where settings.xml lives: DefaultDataFolder() unless the program was started with
// --data-dir. The folder is created (with parents) when settings are loaded from it. Both are
// empty when no folder is known (no home folder): then nothing is read or written.
void SetDataFolder(const std::filesystem::path& folder);
std::filesystem::path DataFolder();
std::filesystem::path SettingsFilePath();
// Where the secret key lives: DefaultKeyFolder() unless set (tests use a temporary folder).
void SetKeyFolder(const std::filesystem::path& folder);
std::filesystem::path KeyFolder();

// Replaces the document with the file's contents. Creates the file's folder when missing. A
// missing, unreadable or malformed file is not an error: whatever parsed stays, missing parts
// read empty. A file that did not parse whole is copied aside first (see broken_copy.h) and
// the user is told through a settings notice (settings_notice.h); a file that could not be read
// at all (a folder in its place) is never saved over.
void LoadSettings(const std::filesystem::path& file);
// LoadSettings(SettingsFilePath()).
void LoadSettings();
// Writes the whole document back to the file it was loaded from, protecting plain secrets
// first. 0 on success, -3 on failure (callers may ignore it: the document in memory stays
// authoritative and is written again at the next save). The first failure after a success
// becomes a settings notice, so the user hears of it once rather than never or at every save.
int SaveSettings();

namespace detail {
std::recursive_mutex& SettingsMutex();
XMLK::XML& SettingsDocument();
}  // namespace detail

// Runs fn with the locked document and returns what fn returns.
template <class F>
decltype(auto) WithSettings(F&& fn)
{
    std::lock_guard<std::recursive_mutex> lock(detail::SettingsMutex());
    return std::forward<F>(fn)(detail::SettingsDocument());
}

// Root attributes. Every lookup adds the attribute (empty) when it is missing, so the next save
// writes it. Integers are read like "%i" (decimal, 0x hex, leading-0 octal, a sign) and written
// in decimal.
std::optional<int> ParseRootInt(std::string_view key);  // empty or not a number: nullopt
int ReadRootInt(std::string_view key, int fallback);
void WriteRootInt(std::string_view key, int value);
std::u16string ReadRootText(std::string_view key);  // AI_APIKey comes back revealed
void WriteRootText(std::string_view key, std::u16string_view value);  // AI_APIKey is protected

// Attributes of the "Nick" element (Nick, User, Name), added when missing.
std::u16string ReadNickText(std::string_view key);
void WriteNickText(std::string_view key, std::u16string_view value);

// The chat letter size (`ls`): the default 14 when it is empty, not a number, or outside
// kSmallestLetterSize to kLargestLetterSize, the sizes the chat view can show.
int ReadLetterSize();

// A root integer, or fallback when it is empty, not a number, or outside lowest to highest.
int ReadRootIntInRange(std::string_view key, int lowest, int highest, int fallback);
// The pace of sending: lines sent at once (`SendBurst`) and milliseconds between the lines after
// them (`SendInterval`), each its default when outside the sane range of settings_keys.h.
int ReadSendBurst();
int ReadSendInterval();
// How many messages a window fetches from a server's history when it opens (`HistoryLines`,
// 0 to 1000, 100 by default; 0 fetches none).
int ReadHistoryLines();
// How many of the newest lines each window keeps (`ScrollbackLines`, 0 to 100,000,000; 0, the
// default, keeps every line). The cached form is read for every stored line: it costs no lock,
// and loading the settings or writing a root value makes it read the document again.
int ReadScrollbackLines();
int CachedScrollbackLines();

// The kick reason, "Get lost!" when the stored value is empty (the empty value stays stored).
std::u16string ReadKickReason();

// The reason QUIT gives when none is typed (`QuitReason`), "Leaving" when it is empty.
std::u16string ReadQuitReason();
// A submitted text of more lines than this (`PasteLines`, 1 to 1000, 2 by default) is confirmed
// before it is sent.
int ReadPasteLines();

// The words besides the nick that make a message a mention (`HighlightWords`, separated by commas
// or blanks; empty by default).
std::u16string ReadHighlightWords();
// The nicks of the notify list (`NotifyList`, separated by commas or blanks), in the order
// written, without empty entries.
std::vector<std::u16string> ReadNotifyList();
// Stores the notify list as "amy, bob" (no save).
void WriteNotifyList(const std::vector<std::u16string>& nicks);

// None of the writers save: the code that makes a change calls SaveSettings afterwards.

}  // namespace parlix::settings
