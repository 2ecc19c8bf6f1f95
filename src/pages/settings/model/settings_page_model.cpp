// Reads and writes the settings page's values straight in the settings document.
#include "pages/settings/model/settings_page_model.h"

#include "engine/inbound/notify_list.h"
#include "engine/model/mention_match.h"
#include "settings/identity.h"
#include "settings/chat_logs_setting.h"
#include "settings/ignore_list.h"
#include "settings/keyring_secrets.h"
#include "settings/notifications_setting.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "settings/time_column.h"
#include "settings/ui_messages.h"
#include "settings/ui_strings.h"

#include <algorithm>
#include <charconv>

namespace parlix::pages {

namespace keys = settings::keys;

// Builds the language list once, and WhatLanguage and SetWhatLanguage both use positions in it.
// Item 0 must therefore stay the system default, with the string table's languages after it in
// their own order. The letter size callback may be empty; SetLetterSize tests it before the call.
SettingsPageModel::SettingsPageModel(LetterSizeApplier applyLetterSize)
    : m_applyLetterSize(std::move(applyLetterSize))
{
    // First "System default (Deutsch)": no stored choice, the desktop's language (the one in use
    // until one is picked), named so the user sees which that is.
    std::u16string systemName;
    for (const settings::UiLanguage& language : settings::UiLanguages()) {
        // If no table has the system language's number, systemName stays empty and the caption is
        // formatted with an empty name.
        if (language.number == settings::SystemUiLanguage()) systemName = language.name;
    }
    m_languages.push_back({settings::FormatUiMessage(settings::UiMessage::SystemDefaultLanguage, {systemName}), u""});
    for (const settings::UiLanguage& language : settings::UiLanguages()) {
        const std::string number = std::to_string(language.number);
        // std::to_string yields only ASCII characters here, so widening each char to a char16_t
        // keeps its value: number 9 becomes the tag u"9", which LanguageTagNumber turns back into
        // 9.
        m_languages.push_back({std::u16string(language.name), std::u16string(number.begin(), number.end())});
    }
}

void SettingsPageModel::Raise(std::string_view name) const
{
    // The callback is optional, and calling an empty std::function would throw
    // std::bad_function_call.
    if (m_changed) {
        m_changed(name);
    }
}

void SettingsPageModel::Refresh()
{
    Raise("");
}

// The common path of the nick, user name and real name setters. The key says where the value is
// stored and the property is the name listeners are told; the two can differ, as with kUser and
// "GS_EMail". The value is written before the change is raised, so a listener that calls the
// getter from its callback reads the new text. Nothing is compared, so an unchanged value is saved
// and raised too.
void SettingsPageModel::SetNickAttribute(std::string_view key, std::u16string_view value, std::string_view property)
{
    settings::WriteNickText(key, value);
    settings::SaveSettings();
    Raise(property);
}

std::u16string SettingsPageModel::GS_Nick() const
{
    return settings::ReadNickText(keys::kNick);
}

void SettingsPageModel::SetGS_Nick(std::u16string_view value)
{
    SetNickAttribute(keys::kNick, value, "GS_Nick");
}

std::u16string SettingsPageModel::GS_Nick2() const
{
    return settings::ReadNickText(keys::kNick2);
}

void SettingsPageModel::SetGS_Nick2(std::u16string_view value)
{
    SetNickAttribute(keys::kNick2, value, "GS_Nick2");
}

std::u16string SettingsPageModel::GS_Nick3() const
{
    return settings::ReadNickText(keys::kNick3);
}

void SettingsPageModel::SetGS_Nick3(std::u16string_view value)
{
    SetNickAttribute(keys::kNick3, value, "GS_Nick3");
}

bool SettingsPageModel::ShowRawLines() const
{
    return settings::ReadShowRawLines();
}

void SettingsPageModel::SetShowRawLines(bool shown)
{
    // Compares with the value in effect, so a listener that sets the same value back from its
    // callback ends here instead of saving and raising again.
    if (shown == ShowRawLines()) return;
    settings::WriteShowRawLines(shown);
    settings::SaveSettings();
    Raise("ShowRawLines");
}

std::u16string SettingsPageModel::GS_EMail() const
{
    return settings::ReadNickText(keys::kUser);
}

void SettingsPageModel::SetGS_EMail(std::u16string_view value)
{
    SetNickAttribute(keys::kUser, value, "GS_EMail");
}

std::u16string SettingsPageModel::GS_RealName() const
{
    return settings::ReadNickText(keys::kName);
}

void SettingsPageModel::SetGS_RealName(std::u16string_view value)
{
    SetNickAttribute(keys::kName, value, "GS_RealName");
}

std::u16string SettingsPageModel::IRC_KickReason() const
{
    return settings::ReadKickReason();
}

void SettingsPageModel::SetIRC_KickReason(std::u16string_view value)
{
    // An empty value is written as it is. The getter goes through ReadKickReason, which supplies
    // the default text, so clearing the reason makes the default show again after the change is
    // raised.
    settings::WriteRootText(keys::kKickReason, value);
    settings::SaveSettings();
    Raise("IRC_KickReason");
}

std::u16string SettingsPageModel::HighlightWords() const
{
    return settings::ReadHighlightWords();
}

void SettingsPageModel::SetHighlightWords(std::u16string_view value)
{
    settings::WriteRootText(keys::kHighlightWords, value);
    settings::SaveSettings();
    // Must follow the write, so that the sessions are refreshed when the settings already hold the
    // new words.
    engine::RefreshHighlightWords();
    Raise("HighlightWords");
}

std::u16string SettingsPageModel::QuitReason() const
{
    return settings::ReadQuitReason();
}

void SettingsPageModel::SetQuitReason(std::u16string_view value)
{
    settings::WriteRootText(keys::kQuitReason, value);
    settings::SaveSettings();
    Raise("QuitReason");
}

std::u16string SettingsPageModel::NotifyList() const
{
    return settings::ReadRootText(keys::kNotifyList);
}

void SettingsPageModel::SetNotifyList(std::u16string_view value)
{
    // Unchanged text stops here, which spares the open connections from having their lists watched
    // anew for nothing.
    if (value == NotifyList()) return;
    settings::WriteRootText(keys::kNotifyList, value);
    settings::SaveSettings();
    engine::RewatchNotifyLists();
    Raise("NotifyList");
}

settings::ProxySetting SettingsPageModel::GlobalProxy() const
{
    return settings::ReadGlobalProxy();
}

void SettingsPageModel::SetGlobalProxy(const settings::ProxySetting& proxy)
{
    if (proxy == settings::ReadGlobalProxy()) return;
    settings::WriteGlobalProxy(proxy);
    settings::SaveSettings();
    Raise("GlobalProxy");
}

std::u16string SettingsPageModel::IgnoreList() const
{
    return settings::IgnoreListText(settings::ReadIgnoreList());
}

void SettingsPageModel::SetIgnoreList(std::u16string_view text)
{
    settings::WriteIgnoreList(settings::ParseIgnoreListText(text));
    settings::SaveSettings();
    Raise("IgnoreList");
}

int SettingsPageModel::LetterSize() const
{
    return settings::ReadLetterSize();
}

void SettingsPageModel::SetLetterSize(int value)
{
    // Clamped before the comparison, so a size beyond the limit counts as the limit: with 400 in
    // effect, asking for 500 becomes 400 and changes nothing.
    value = std::clamp(value, keys::kSmallestLetterSize, keys::kLargestLetterSize);
    if (value == LetterSize()) {
        return;
    }
    settings::WriteRootInt(keys::kLetterSize, value);
    settings::SaveSettings();
    Raise("LetterSize");
    // Runs only after a real change and gets the clamped size, not the one the caller passed in.
    if (m_applyLetterSize) {
        m_applyLetterSize(value);
    }
}

// Stores a whole number for setters that have no applier to run. It does not check the range, so
// callers clamp the value first.
void SettingsPageModel::StoreInt(std::string_view key, int value, std::string_view property)
{
    // Compares with the stored number itself, not with the default a getter would give. With no
    // number stored the optional is empty and equals no int, so choosing the default still writes
    // it: paste lines of 2 are stored even though 2 was already in effect.
    if (settings::ParseRootInt(key) == value) return;
    settings::WriteRootInt(key, value);
    settings::SaveSettings();
    Raise(property);
}

int SettingsPageModel::PasteLines() const
{
    return settings::ReadPasteLines();
}

void SettingsPageModel::SetPasteLines(int value)
{
    StoreInt(keys::kPasteLines, std::clamp(value, keys::kFewestPasteLines, keys::kMostPasteLines), "PasteLines");
}

int SettingsPageModel::SendBurst() const
{
    return settings::ReadSendBurst();
}

void SettingsPageModel::SetSendBurst(int value)
{
    StoreInt(keys::kSendBurst, std::clamp(value, keys::kFewestSendBurst, keys::kMostSendBurst), "SendBurst");
}

int SettingsPageModel::SendInterval() const
{
    return settings::ReadSendInterval();
}

void SettingsPageModel::SetSendInterval(int value)
{
    // With the range of 100 to 60000 milliseconds, 50 is stored as 100 and 70000 as 60000.
    StoreInt(keys::kSendInterval, std::clamp(value, keys::kShortestSendInterval, keys::kLongestSendInterval),
             "SendInterval");
}

int SettingsPageModel::ScrollbackLines() const
{
    return settings::ReadScrollbackLines();
}

void SettingsPageModel::SetScrollbackLines(int value)
{
    StoreInt(keys::kScrollbackLines, std::clamp(value, keys::kFewestScrollbackLines, keys::kMostScrollbackLines),
             "ScrollbackLines");
}

int SettingsPageModel::HistoryLines() const
{
    return settings::ReadHistoryLines();
}

void SettingsPageModel::SetHistoryLines(int value)
{
    StoreInt(keys::kHistoryLines, std::clamp(value, keys::kFewestHistoryLines, keys::kMostHistoryLines),
             "HistoryLines");
}

bool SettingsPageModel::TimeColumn() const
{
    return settings::ReadTimeColumn().shown;
}

void SettingsPageModel::SetTimeColumn(bool shown)
{
    if (shown == TimeColumn()) {
        return;
    }
    settings::WriteTimeColumnShown(shown);
    TimeColumnChanged("TimeColumn");
}

int SettingsPageModel::TimeFormat() const
{
    return settings::ReadTimeColumn().format;
}

void SettingsPageModel::SetTimeFormat(int format)
{
    // A format is a choice, not an amount, so a number outside the list is refused rather than
    // clamped to a neighbouring format.
    if (format < 0 || format >= settings::kTimeFormatCount || format == TimeFormat()) {
        return;
    }
    settings::WriteTimeFormat(format);
    TimeColumnChanged("TimeFormat");
}

// The last step of the time column and chat look setters, which have already written their value.
// The applier takes no argument, so it runs after the settings are saved and the change is raised.
void SettingsPageModel::TimeColumnChanged(std::string_view property)
{
    settings::SaveSettings();
    Raise(property);
    if (m_applyTimeColumn) {
        m_applyTimeColumn();
    }
}

settings::ChatLook SettingsPageModel::ChatLook() const
{
    return settings::ReadChatLook();
}

void SettingsPageModel::SetChatLook(const settings::ChatLook& look)
{
    const settings::ChatLook now = ChatLook();
    // The look counts as unchanged only if all four parts match; one different part, such as the
    // font alone, stores the whole look.
    if (look.nickColours == now.nickColours && look.quietJoins == now.quietJoins &&
        look.quietMinutes == now.quietMinutes && look.fontFamily == now.fontFamily) {
        return;
    }
    settings::WriteChatLook(look);
    // Read back, so a value out of range shows as what is used.
    TimeColumnChanged("ChatLook");
}

bool SettingsPageModel::KeepLogs() const
{
    return settings::ReadKeepLogs();
}

void SettingsPageModel::SetKeepLogs(bool keep)
{
    if (keep == KeepLogs()) {
        return;
    }
    settings::WriteKeepLogs(keep);
    settings::SaveSettings();
    Raise("KeepLogs");
    // Called last, when the new choice is already stored, because the applier is not told the
    // value.
    if (m_applyKeepLogs) {
        m_applyKeepLogs();
    }
}

std::u16string SettingsPageModel::KeyringNote() const
{
    // There is no default label, so a compiler can warn when a new state is left out. Missing
    // leaves the switch and takes the final return, which also gives the function a result for any
    // other value.
    switch (settings::CurrentKeyringState()) {
    case settings::KeyringState::InUse:
        return settings::FormatUiMessage(settings::UiMessage::KeyringInUse);
    case settings::KeyringState::Unusable:
        return settings::FormatUiMessage(settings::UiMessage::KeyringUnusable);
    case settings::KeyringState::Missing:
        break;
    }
    return settings::FormatUiMessage(settings::UiMessage::KeyringMissing);
}

bool SettingsPageModel::ShowNotifications() const
{
    return settings::ReadShowNotifications();
}

void SettingsPageModel::SetShowNotifications(bool show)
{
    if (show == ShowNotifications()) {
        return;
    }
    settings::WriteShowNotifications(show);
    settings::SaveSettings();
    Raise("ShowNotifications");
}

// All or nothing: u"9" gives 9, while u"", u"9x", u" 9" and a number too large for int give 0.
int LanguageTagNumber(std::u16string_view tag)
{
    std::string ascii;
    for (char16_t unit : tag) {
        // Has to come before the narrowing cast, which could turn a foreign character into a
        // digit: U+0139 cut to one byte is 0x39, the character '9'.
        if (unit > 0x7F) {
            return 0;
        }
        ascii += static_cast<char>(unit);
    }
    int number = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), number);
    // std::from_chars stops at the first character that does not fit and still reports success, so
    // the end pointer must be checked as well to refuse u"9x".
    return error == std::errc() && end == ascii.data() + ascii.size() ? number : 0;
}

int SettingsPageModel::WhatLanguage() const
{
    const std::optional<int> stored = settings::ParseRootInt(keys::kLanguage);
    if (!stored) return 0;
    // A number without a table speaks English, so English is shown for it.
    const bool hasTable = std::ranges::any_of(
        settings::UiLanguages(), [&](const settings::UiLanguage& language) { return language.number == *stored; });
    // Keeps a stored number without a table apart from no stored number at all: the first selects
    // English, the second the system default.
    const int chosen = hasTable ? *stored : settings::kEnglishLanguage;
    // Starts at 1 because item 0 has an empty tag and is the answer only when nothing else
    // matches.
    for (size_t i = 1; i < m_languages.size(); ++i) {
        if (LanguageTagNumber(m_languages[i].tag) == chosen) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

void SettingsPageModel::SetWhatLanguage(int index)
{
    // The sign is tested before the cast, since a negative index has no meaning as a size_t. The
    // last valid index is size() - 1.
    if (index < 0 || static_cast<size_t>(index) >= m_languages.size()) {
        return;
    }
    // The system default is stored as empty text rather than as 0, because WhatLanguage would take
    // a stored 0 for a language number and, with no table of that number, show English.
    if (m_languages[index].tag.empty()) {
        settings::WriteRootText(keys::kLanguage, u"");
    } else {
        settings::WriteRootInt(keys::kLanguage, LanguageTagNumber(m_languages[index].tag));
    }
    settings::SaveSettings();
    // Strings fetched from now on use the new language; captions already shown keep theirs.
    settings::ResetLanguageCache();
}

}  // namespace parlix::pages
