// The client's own messages beyond the 66 captions of the string table, in the same nine
// languages: what the user is told when a file cannot be read or written.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace parlix::settings {

enum class UiMessage {
    // %1 the settings file, %2 where its original was kept.
    BrokenSettingsKept,
    // %1 the settings file, %2 the system's reason.
    SettingsNotSaved,
    // %1 the log file, %2 the system's reason.
    LogNotSaved,
    // No place for the settings: no HOME and no home folder in the password database.
    NoHomeFolder,
};
inline constexpr int kUiMessageCount = 4;

// The message in the language txt() speaks now, with %1, %2 ... replaced by the arguments in
// order (a placeholder without an argument stays as it is).
std::u16string FormatUiMessage(UiMessage message, std::initializer_list<std::u16string_view> arguments = {});

// The messages of language `number` (English for numbers without a table), indexed by UiMessage.
std::span<const std::u16string_view, kUiMessageCount> UiMessageTable(int number);

}  // namespace parlix::settings
