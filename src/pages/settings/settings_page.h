// The settings page widget: identity, kick reason, letter size, time column, chat logs, desktop
// notifications, language and pace of sending.
#pragma once

#include "pages/settings/model/settings_page_model.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QListWidget;
class QSpinBox;

namespace parlix::pages {

// Shows SettingsPageModel. A text box hands its value over when editing finishes (Enter or
// focus leaving) and when the page is hidden, so nothing typed is lost by navigating away.
class SettingsPage : public QWidget {
    Q_OBJECT

public:
    explicit SettingsPage(SettingsPageModel::LetterSizeApplier applyLetterSize = {}, QWidget* parent = nullptr);

    SettingsPageModel& Model() { return m_model; }
    QLineEdit* NickBox() const { return m_nick; }
    QLineEdit* EMailBox() const { return m_email; }
    QLineEdit* RealNameBox() const { return m_realName; }
    QLineEdit* KickReasonBox() const { return m_kickReason; }
    QLineEdit* HighlightWordsBox() const { return m_highlightWords; }
    QLineEdit* NotifyListBox() const { return m_notifyList; }
    QLineEdit* QuitReasonBox() const { return m_quitReason; }
    QPlainTextEdit* IgnoreListBox() const { return m_ignoreList; }
    QSpinBox* PasteLinesBox() const { return m_pasteLines; }
    QLineEdit* SecondNickBox() const { return m_nick2; }
    QLineEdit* ThirdNickBox() const { return m_nick3; }
    QCheckBox* ShowRawLinesBox() const { return m_showRawLines; }
    QLineEdit* DccPortsBox() const { return m_dccPorts; }
    QLineEdit* DccAddressBox() const { return m_dccAddress; }
    QCheckBox* DccPassiveBox() const { return m_dccPassive; }
    QSpinBox* LetterSizeBox() const { return m_letterSize; }
    QCheckBox* ShowTimesBox() const { return m_showTimes; }
    QComboBox* TimeFormatBox() const { return m_timeFormat; }
    QCheckBox* KeepLogsBox() const { return m_keepLogs; }
    QCheckBox* NotificationsBox() const { return m_notifications; }
    QComboBox* LanguageBox() const { return m_language; }
    QSpinBox* SendBurstBox() const { return m_sendBurst; }
    QSpinBox* SendIntervalBox() const { return m_sendInterval; }
    QSpinBox* HistoryLinesBox() const { return m_historyLines; }
    QSpinBox* ScrollbackLinesBox() const { return m_scrollbackLines; }
    QCheckBox* SpellCheckBox() const { return m_spellCheck; }
    // One checkable row per installed dictionary, named as the file is ("en_US").
    QListWidget* DictionariesList() const { return m_dictionaries; }
    QCheckBox* CloseToTrayBox() const { return m_closeToTray; }
    QSpinBox* AutoAwayBox() const { return m_autoAway; }
    QCheckBox* NickColoursBox() const { return m_nickColours; }
    QComboBox* QuietJoinsBox() const { return m_quietJoins; }
    QSpinBox* QuietMinutesBox() const { return m_quietMinutes; }
    QComboBox* ChatFontBox() const { return m_chatFont; }
    QLabel* KeyringNote() const { return m_keyringNote; }

    // Hands over every text box whose text was edited and not handed over yet.
    void CommitEdits();

protected:
    void hideEvent(QHideEvent* event) override;
    // The ignore list is handed over when it loses the focus, as the line boxes are when their
    // editing finishes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void Show(std::string_view property);
    void HandOver(QLineEdit* box);
    void HandOverIgnoreList();
    QWidget* BuildSendingGroup();
    QWidget* BuildLookGroup();
    void ShowChatLook();
    void StoreChatLook();
    QWidget* BuildProxyGroup();
    void HandOverProxy();
    void ShowProxy();
    QWidget* BuildDesktopGroup();
    void ShowDesktop(std::string_view property);
    void HandOverDictionaries();
    QWidget* BuildTransfersGroup();
    void HandOverTransfers();
    void ShowTransfers(std::string_view property);

    SettingsPageModel m_model;
    QLineEdit* m_nick = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_realName = nullptr;
    QLineEdit* m_nick2 = nullptr;
    QLineEdit* m_nick3 = nullptr;
    QCheckBox* m_showRawLines = nullptr;
    QLineEdit* m_kickReason = nullptr;
    QLineEdit* m_highlightWords = nullptr;
    QLineEdit* m_notifyList = nullptr;
    QLineEdit* m_quitReason = nullptr;
    QComboBox* m_proxyKind = nullptr;
    QLineEdit* m_proxyAddress = nullptr;
    QLineEdit* m_proxyUser = nullptr;
    QLineEdit* m_proxyPassword = nullptr;
    QPlainTextEdit* m_ignoreList = nullptr;
    QSpinBox* m_pasteLines = nullptr;
    QSpinBox* m_letterSize = nullptr;
    QCheckBox* m_showTimes = nullptr;
    QComboBox* m_timeFormat = nullptr;
    QCheckBox* m_keepLogs = nullptr;
    QCheckBox* m_notifications = nullptr;
    QComboBox* m_language = nullptr;
    QSpinBox* m_sendBurst = nullptr;
    QSpinBox* m_sendInterval = nullptr;
    QSpinBox* m_historyLines = nullptr;
    QSpinBox* m_scrollbackLines = nullptr;
    QCheckBox* m_spellCheck = nullptr;
    QListWidget* m_dictionaries = nullptr;
    QCheckBox* m_closeToTray = nullptr;
    QSpinBox* m_autoAway = nullptr;
    QCheckBox* m_nickColours = nullptr;
    QComboBox* m_quietJoins = nullptr;
    QSpinBox* m_quietMinutes = nullptr;
    QComboBox* m_chatFont = nullptr;
    QLineEdit* m_dccPorts = nullptr;
    QLineEdit* m_dccAddress = nullptr;
    QCheckBox* m_dccPassive = nullptr;
    QLabel* m_keyringNote = nullptr;
};

}  // namespace parlix::pages
