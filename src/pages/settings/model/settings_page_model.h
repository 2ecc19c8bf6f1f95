// The settings page as a view-model: identity, kick reason, letter size, time column, chat logs,
// desktop notifications, pace of sending and UI language.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/chat_look.h"
#include "settings/proxy_setting.h"

namespace parlix::pages {

// One entry of the language box: the language's name in itself and its number as the tag.
struct LanguageItem {
    std::u16string name;
    std::u16string tag;  // e.g. u"9" for English
};

// Holds no state of its own: every property reads the settings document and every change is
// written there and saved at once. UI thread only.
class SettingsPageModel {
public:
    using PropertyChanged = std::function<void(std::string_view name)>;
    using LetterSizeApplier = std::function<void(int size)>;
    using TimeColumnApplier = std::function<void()>;
    using KeepLogsApplier = std::function<void()>;

    // applyLetterSize is told a new letter size so the open chat pages take it.
    explicit SettingsPageModel(LetterSizeApplier applyLetterSize = {});

    void SetPropertyChanged(PropertyChanged callback) { m_changed = std::move(callback); }
    // Raises a change with an empty name: every property is read again.
    void Refresh();

    std::u16string GS_Nick() const;
    void SetGS_Nick(std::u16string_view value);
    // The nicks tried when the nick is in use at connection; shown empty while unset (the nick
    // with "_" and "__" is tried then).
    std::u16string GS_Nick2() const;
    void SetGS_Nick2(std::u16string_view value);
    std::u16string GS_Nick3() const;
    void SetGS_Nick3(std::u16string_view value);
    // The user name sent at registration; the page captions it "E-mail".
    std::u16string GS_EMail() const;
    void SetGS_EMail(std::u16string_view value);
    std::u16string GS_RealName() const;
    void SetGS_RealName(std::u16string_view value);
    // "Get lost!" while the stored reason is empty (which stays empty in the file).
    std::u16string IRC_KickReason() const;
    void SetIRC_KickReason(std::u16string_view value);
    // The words besides the nick that mark a received message (commas or blanks between them;
    // empty by default). A change reaches the open sessions at once.
    std::u16string HighlightWords() const;
    void SetHighlightWords(std::u16string_view value);
    // The reason QUIT gives when none is typed: "Leaving" while the stored one is empty.
    std::u16string QuitReason() const;
    void SetQuitReason(std::u16string_view value);
    // The notify list as written; a change is watched at once on every registered connection.
    std::u16string NotifyList() const;
    void SetNotifyList(std::u16string_view value);
    // The proxy every connection and the chatbot use unless a server entry says otherwise.
    settings::ProxySetting GlobalProxy() const;
    void SetGlobalProxy(const settings::ProxySetting& proxy);
    // The ignore list, one "mask kinds" entry a line (settings/ignore_list.h). A new text is read
    // as the list, stored and shown again in its stored form; lines that say nothing are dropped.
    std::u16string IgnoreList() const;
    void SetIgnoreList(std::u16string_view text);

    // The chat letter size, 14 by default and when the stored one is outside the sizes the chat
    // view shows (4 to 400). A new value is kept within those sizes; setting the stored value
    // again does nothing.
    int LetterSize() const;
    void SetLetterSize(int value);

    // The pace of sending of new connections: lines sent at once (1 to 100, 5 by default) and
    // milliseconds between the lines after them (100 to 60000, 2000 by default). A new value is
    // kept within its range.
    int SendBurst() const;
    void SetSendBurst(int value);
    int SendInterval() const;
    void SetSendInterval(int value);
    // Messages a window fetches from a server's history when it opens (0 to 1000, 100 by
    // default); a new value is kept within that range.
    int HistoryLines() const;
    void SetHistoryLines(int value);
    // Lines each window keeps (0, the default: every line; else at least that many of the
    // newest, see settings::ReadScrollbackLines); a new value is kept within 0 to 100,000,000.
    // Windows apply it as their next line is stored.
    int ScrollbackLines() const;
    void SetScrollbackLines(int value);
    // More submitted lines than this are confirmed before they are sent (1 to 1000, 2 by
    // default); a new value is kept within that range.
    int PasteLines() const;
    void SetPasteLines(int value);
    // Told after the time column's settings changed, so the open chat pages take them.
    void SetTimeColumnApplier(TimeColumnApplier apply) { m_applyTimeColumn = std::move(apply); }
    // Whether chat views show each line's time (on by default), and in which format (0 to 2, see
    // settings/time_column.h). A format outside those changes nothing; setting the stored value
    // again does nothing.
    bool TimeColumn() const;
    void SetTimeColumn(bool shown);
    int TimeFormat() const;
    void SetTimeFormat(int format);
    // The chat's look (settings/chat_look.h): nick colours, quiet joins and their minutes, the
    // chat font. A new look is stored, saved and handed to the open chat pages through the time
    // column's applier, which takes the chat area's look as a whole; the same look again does
    // nothing. Raises "ChatLook".
    settings::ChatLook ChatLook() const;
    void SetChatLook(const settings::ChatLook& look);
    // Told after the chat log setting changed, so logging starts or stops at once.
    void SetKeepLogsApplier(KeepLogsApplier apply) { m_applyKeepLogs = std::move(apply); }
    // Whether every shown line is appended to a log file (off by default); setting the stored
    // value again does nothing.
    bool KeepLogs() const;
    void SetKeepLogs(bool keep);
    // Whether mentions and private messages in windows not in front raise desktop notifications
    // (on by default); setting the stored value again does nothing.
    bool ShowNotifications() const;
    void SetShowNotifications(bool show);
    // Whether the welcome and user-count replies are shown as received (off by default: as plain
    // text); setting the stored value again does nothing.
    bool ShowRawLines() const;
    void SetShowRawLines(bool shown);

    // Spell checking in the input box (on by default) and the dictionaries it uses: the ticked
    // installed ones, or with none ticked the UI language's. Open input boxes follow at once.
    bool SpellCheck() const;
    void SetSpellCheck(bool check);
    std::vector<std::string> InstalledDictionaries() const;
    std::vector<std::string> ChosenDictionaries() const;
    void SetChosenDictionaries(const std::vector<std::string>& names);
    // Whether closing the main window keeps Parlix in the tray (off by default; without a tray
    // the window closes anyway), and the minutes without input before every connected session
    // is marked away (0, the default: never; at most a day).
    bool CloseToTray() const;
    void SetCloseToTray(bool keep);
    int AutoAwayMinutes() const;
    void SetAutoAwayMinutes(int minutes);

    // File transfers (settings/dcc_setting.h): the listening ports and the announced address as
    // typed (kept as typed; what cannot be read means any port, or the connection's address),
    // and passive sending. They apply to the next transfer. Raise "DccPorts", "DccAddress" and
    // "DccPassive".
    std::u16string DccPorts() const;
    void SetDccPorts(std::u16string_view text);
    std::u16string DccAddress() const;
    void SetDccAddress(std::u16string_view text);
    bool DccPassive() const;
    void SetDccPassive(bool passive);

    // Where passwords and keys are kept, in one sentence: in the desktop keyring, or sealed in
    // Parlix's own file because no keyring runs or because it refused or is locked.
    std::u16string KeyringNote() const;

    // The items of the language box: "System default (its language)" with an empty tag, then
    // the languages in the string table's order.
    const std::vector<LanguageItem>& LanguageItems() const { return m_languages; }
    // Index of the item whose tag matches `lang`; 0 (the system default) while `lang` is empty
    // or not a number, and for a number without an item.
    int WhatLanguage() const;
    // Stores the tag of the item at index, saves and makes later strings use it. An index
    // outside the list (no item picked) changes nothing.
    void SetWhatLanguage(int index);

private:
    void SetNickAttribute(std::string_view key, std::u16string_view value, std::string_view property);
    void Raise(std::string_view name) const;
    void StoreInt(std::string_view key, int value, std::string_view property);

    PropertyChanged m_changed;
    void TimeColumnChanged(std::string_view property);

    LetterSizeApplier m_applyLetterSize;
    TimeColumnApplier m_applyTimeColumn;
    KeepLogsApplier m_applyKeepLogs;
    std::vector<LanguageItem> m_languages;
};

// A tag read as a number like the settings read integers; text that is not a number gives 0.
int LanguageTagNumber(std::u16string_view tag);

}  // namespace parlix::pages
