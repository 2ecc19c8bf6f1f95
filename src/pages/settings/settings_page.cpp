// Lays out the settings page and binds its controls to the view-model.
#include "pages/settings/settings_page.h"

#include "pages/common/page_layout.h"
#include "pages/settings/model/settings_caption.h"
#include "pages/settings/model/time_captions.h"
#include "render/qt/time_text.h"
#include "settings/proxy_setting.h"
#include "settings/settings_keys.h"
#include "settings/time_column.h"
#include "settings/ui_messages.h"
#include "settings/ui_strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <iterator>

namespace parlix::pages {

namespace {

// Builds the settings form and keeps its controls and the view-model in step both ways. The
// constructor lays out the controls and then subscribes to the model, after which Show copies a
// named property, or everything for an empty name, into the controls. In the other direction,
// check boxes, spin boxes and combo boxes act as soon as they change, while the boxes served by
// HandOver and the ignore list wait until editing ends or CommitEdits runs, and pass on only
// modified text. Signal blockers keep values coming from the model from going back to it as user
// edits.
QString Caption(int index)
{
    return QString::fromStdU16String(settings::txt(index));
}


// Used by Show for the plain text boxes. It relies on the same modified flag as HandOver: the flag
// is set by typing and cleared once the text has been shown or handed over, so a focused box with
// no pending edit still takes the new value.
void ShowText(QLineEdit* box, const std::u16string& text)
{
    // A box the user is typing in keeps its text; it is handed over when editing ends.
    if (!box->hasFocus() || !box->isModified()) {
        box->setText(QString::fromStdU16String(text));
        box->setModified(false);
    }
}

}  // namespace

// The order of the three calls matters. Show writes into the controls, so they must exist before
// the callback is set, and the callback must be in place before Refresh so that anything raised
// there reaches Show.
SettingsPage::SettingsPage(SettingsPageModel::LetterSizeApplier applyLetterSize, QWidget* parent)
    : QWidget(parent), m_model(std::move(applyLetterSize))
{
    setObjectName(QStringLiteral("SettingsPage"));
    BuildLayout();
    m_model.SetPropertyChanged([this](std::string_view property) { Show(property); });
    m_model.Refresh();
}

// Creates the controls, arranges them in a scrolling column and connects them last. Several groups
// come from their own Build methods, which create and connect their controls themselves, so those
// pointers are valid only after the matching call.
void SettingsPage::BuildLayout()
{
    QLabel* title = PageTitle(QString::fromStdU16String(SettingsCaption()), this);
    title->setObjectName(QStringLiteral("PageTitle"));

    m_nick = new QLineEdit(this);
    m_nick2 = new QLineEdit(this);
    m_nick2->setObjectName(QStringLiteral("SecondNickBox"));
    m_nick3 = new QLineEdit(this);
    m_nick3->setObjectName(QStringLiteral("ThirdNickBox"));
    m_showRawLines = new QCheckBox(
        QString::fromStdU16String(settings::FormatUiMessage(settings::UiMessage::ShowRawLinesCaption)), this);
    m_showRawLines->setObjectName(QStringLiteral("ShowRawLinesBox"));
    m_email = new QLineEdit(this);
    m_realName = new QLineEdit(this);
    m_kickReason = new QLineEdit(this);
    m_highlightWords = new QLineEdit(this);
    m_highlightWords->setObjectName(QStringLiteral("HighlightWordsBox"));
    m_highlightWords->setToolTip(
        QString::fromStdU16String(settings::FormatUiMessage(settings::UiMessage::HighlightWordsTip)));
    m_quitReason = new QLineEdit(this);
    m_quitReason->setObjectName(QStringLiteral("QuitReasonBox"));
    m_notifyList = new QLineEdit(this);
    m_notifyList->setObjectName(QStringLiteral("NotifyListBox"));
    m_notifyList->setToolTip(QString::fromStdU16String(settings::FormatUiMessage(settings::UiMessage::NotifyListTip)));
    m_ignoreList = new QPlainTextEdit(this);
    m_ignoreList->setObjectName(QStringLiteral("IgnoreListBox"));
    m_ignoreList->setToolTip(QString::fromStdU16String(settings::FormatUiMessage(settings::UiMessage::IgnoreListTip)));
    // Four lines of the box's own font plus 12 pixels for what surrounds the text: a line spacing
    // of 17 gives 17 * 4 + 12 = 80.
    m_ignoreList->setFixedHeight(m_ignoreList->fontMetrics().lineSpacing() * 4 + 12);
    // A plain text editor has no editingFinished signal as a line edit has, so eventFilter watches
    // it for the loss of focus instead.
    m_ignoreList->installEventFilter(this);
    m_letterSize = new QSpinBox(this);
    // The sizes the chat view can show, which are the sizes the setting accepts.
    m_letterSize->setRange(settings::keys::kSmallestLetterSize, settings::keys::kLargestLetterSize);
    // Only finished values count, so typing "16" does not pass through 1.
    m_letterSize->setKeyboardTracking(false);
    m_showTimes = new QCheckBox(QString::fromStdU16String(ShowTimesCaption()), this);
    m_timeFormat = new QComboBox(this);
    // Each format shown by example, one afternoon time in the local form, and said which clock it
    // is: in many languages the region's own clock looks like one of the others.
    const std::int64_t example = QDateTime(QDate(2000, 1, 1), QTime(13, 5, 9)).toMSecsSinceEpoch();
    using settings::UiMessage;
    // Indexed by the format number. Formats 0 and 1 share the 24-hour wording, so only the example
    // time put into the caption can tell them apart.
    constexpr UiMessage kClocks[] = {UiMessage::TimeFormat24Hour, UiMessage::TimeFormat24Hour, UiMessage::TimeFormat12Hour,
                                     UiMessage::TimeFormatRegional};
    // The loop below indexes kClocks up to kTimeFormatCount, so a format added without its wording
    // stops the build here instead of reading past the array.
    static_assert(std::size(kClocks) == settings::kTimeFormatCount);
    // An item's position is its format number: SetTimeFormat receives the index and Show selects
    // by it, so the items must not be sorted or filtered.
    for (int format = 0; format < settings::kTimeFormatCount; ++format) {
        const std::u16string time = render_qt::FormatLineTime(example, format).toStdU16String();
        m_timeFormat->addItem(QString::fromStdU16String(settings::FormatUiMessage(kClocks[format], {time})));
    }
    m_keepLogs = new QCheckBox(QString::fromStdU16String(settings::FormatUiMessage(settings::UiMessage::KeepLogsCaption)), this);
    m_keepLogs->setObjectName(QStringLiteral("KeepLogsBox"));
    m_notifications = new QCheckBox(
        QString::fromStdU16String(settings::FormatUiMessage(settings::UiMessage::NotificationsCaption)), this);
    m_notifications->setObjectName(QStringLiteral("NotificationsBox"));
    m_notifications->setToolTip(
        QString::fromStdU16String(settings::FormatUiMessage(settings::UiMessage::NotificationsToolTip)));
    m_language = new QComboBox(this);
    // The items keep the order of LanguageItems, because the position is what passes between this
    // box and the model's WhatLanguage and SetWhatLanguage.
    for (const LanguageItem& item : m_model.LanguageItems()) {
        m_language->addItem(QString::fromStdU16String(item.name), QString::fromStdU16String(item.tag));
    }

    QFormLayout* form = FieldForm(Qt::AlignVCenter);
    form->addRow(Caption(37), m_nick);
    form->addRow(QString::fromStdU16String(settings::FormatUiMessage(settings::UiMessage::SecondNickCaption)), m_nick2);
    form->addRow(QString::fromStdU16String(settings::FormatUiMessage(settings::UiMessage::ThirdNickCaption)), m_nick3);
    form->addRow(Caption(38), m_email);
    form->addRow(Caption(20), m_realName);
    form->addRow(Caption(57), m_kickReason);
    form->addRow(QString::fromStdU16String(settings::FormatUiMessage(settings::UiMessage::HighlightWordsCaption)),
                 m_highlightWords);
    form->addRow(QString::fromStdU16String(settings::FormatUiMessage(settings::UiMessage::QuitReasonCaption)),
                 m_quitReason);
    form->addRow(QString::fromStdU16String(settings::FormatUiMessage(settings::UiMessage::NotifyListCaption)),
                 m_notifyList);
    form->addRow(QString::fromStdU16String(settings::FormatUiMessage(settings::UiMessage::IgnoreListCaption)),
                 m_ignoreList);
    form->addRow(Caption(62), m_letterSize);
    form->addRow(QString(), m_showTimes);
    form->addRow(QString::fromStdU16String(TimeFormatCaption()), m_timeFormat);
    form->addRow(QString(), m_keepLogs);
    form->addRow(QString(), m_notifications);
    form->addRow(QString(), m_showRawLines);
    // The choice takes effect at the next start, which the tip says.
    m_language->setToolTip(Caption(15));
    form->addRow(QString::fromStdU16String(settings::FormatUiMessage(settings::UiMessage::LanguageCaption)), m_language);

    m_keyringNote = new QLabel(this);
    m_keyringNote->setObjectName(QStringLiteral("KeyringNote"));
    m_keyringNote->setWordWrap(true);
    m_keyringNote->setMaximumWidth(560);

    // A layout has no maximum width of its own, so the form sits in a plain widget that can carry
    // the limit.
    auto* formHolder = new QWidget(this);
    formHolder->setLayout(form);
    formHolder->setMaximumWidth(560);

    // The form scrolls rather than making the window taller than a small or scaled screen.
    auto* content = new QWidget;
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("SettingsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the width of the scroll area, so that the fields stretch and shrink
    // with the window up to their own limits.
    scroll->setWidgetResizable(true);
    auto* outer = new QVBoxLayout(this);
    // The outer layout has no margins, which keeps the scroll bar at the page's edge; the visible
    // margins belong to the content inside.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    auto* page = new QVBoxLayout(content);
    page->setContentsMargins(28, 22, 28, 22);
    page->setSpacing(18);
    // Adding a widget to this layout makes the content its parent, in place of the page it was
    // created with, so the title, form and groups scroll together.
    page->addWidget(title);
    page->addWidget(formHolder);
    page->addWidget(BuildLookGroup());
    page->addWidget(BuildSendingGroup());
    page->addWidget(BuildProxyGroup());
    page->addWidget(BuildDesktopGroup());
    page->addWidget(BuildTransfersGroup());
    page->addWidget(m_keyringNote);
    // Takes up the spare height, so that on a tall window the groups stay at the top instead of
    // spreading apart.
    page->addStretch(1);
    // The scroll area takes ownership of the content here, which was created without a parent. It
    // comes after the layout is filled, as the scroll area expects a widget that already has its
    // layout.
    scroll->setWidget(content);

    // A further box of this kind needs an entry here, a branch in HandOver, a place in the list in
    // CommitEdits and a line in Show; lacking one of them, its text is not stored or not shown in
    // that case.
    for (QLineEdit* box : {m_nick, m_nick2, m_nick3, m_email, m_realName, m_kickReason, m_highlightWords, m_quitReason, m_notifyList}) {
        connect(box, &QLineEdit::editingFinished, this, [this, box] { HandOver(box); });
    }
    // The valueChanged and toggled signals also fire when code sets the value, not just the user,
    // which is why Show blocks them while it fills these controls.
    connect(m_letterSize, &QSpinBox::valueChanged, this, [this](int value) { m_model.SetLetterSize(value); });
    connect(m_showTimes, &QCheckBox::toggled, this, [this](bool shown) { m_model.SetTimeColumn(shown); });
    connect(m_keepLogs, &QCheckBox::toggled, this, [this](bool keep) { m_model.SetKeepLogs(keep); });
    connect(m_notifications, &QCheckBox::toggled, this, [this](bool show) { m_model.SetShowNotifications(show); });
    connect(m_showRawLines, &QCheckBox::toggled, this, [this](bool shown) { m_model.SetShowRawLines(shown); });
    // Unlike currentIndexChanged, activated fires only when the user picks an item, so filling the
    // list or selecting from code does not reach the model.
    connect(m_timeFormat, &QComboBox::activated, this, [this](int index) { m_model.SetTimeFormat(index); });
    connect(m_language, &QComboBox::activated, this, [this](int index) { m_model.SetWhatLanguage(index); });
}

// Creates the five number boxes for sending, history, scrollback and pasting, and returns their
// group for BuildLayout to place. The ranges come from the settings keys, and a spin box does not
// let a value outside its range through.
QWidget* SettingsPage::BuildSendingGroup()
{
    const auto message = [](settings::UiMessage which) {
        return QString::fromStdU16String(settings::FormatUiMessage(which));
    };
    m_sendBurst = new QSpinBox(this);
    m_sendBurst->setObjectName(QStringLiteral("SendBurstBox"));
    m_sendBurst->setRange(settings::keys::kFewestSendBurst, settings::keys::kMostSendBurst);
    m_sendInterval = new QSpinBox(this);
    m_sendInterval->setObjectName(QStringLiteral("SendIntervalBox"));
    m_sendInterval->setRange(settings::keys::kShortestSendInterval, settings::keys::kLongestSendInterval);
    // The step applies only to the arrows and keys, so 1900 goes to 2000 in one step; a value
    // between the steps can still be typed.
    m_sendInterval->setSingleStep(100);
    m_historyLines = new QSpinBox(this);
    m_historyLines->setObjectName(QStringLiteral("HistoryLinesBox"));
    m_historyLines->setRange(settings::keys::kFewestHistoryLines, settings::keys::kMostHistoryLines);
    m_scrollbackLines = new QSpinBox(this);
    m_scrollbackLines->setObjectName(QStringLiteral("ScrollbackLinesBox"));
    m_scrollbackLines->setRange(settings::keys::kFewestScrollbackLines, settings::keys::kMostScrollbackLines);
    m_scrollbackLines->setSingleStep(1000);
    // A spin box shows this text in place of the number when it stands at its minimum, so the
    // lowest scrollback value is the one that reads as keeping everything. The text and the range
    // must be set before the width is taken below, because the size hint is measured from both.
    m_scrollbackLines->setSpecialValueText(message(settings::UiMessage::ScrollbackKeepAll));
    // Room for the longest number and for "Every line" in every language, which the narrow form
    // would otherwise cut.
    m_scrollbackLines->setMinimumWidth(m_scrollbackLines->sizeHint().width());
    m_pasteLines = new QSpinBox(this);
    m_pasteLines->setObjectName(QStringLiteral("PasteLinesBox"));
    m_pasteLines->setRange(settings::keys::kFewestPasteLines, settings::keys::kMostPasteLines);
    // With tracking off, a part-typed number that happens to lie in range does not reach the
    // model, which would otherwise get a call for each digit.
    for (QSpinBox* box : {m_sendBurst, m_sendInterval, m_historyLines, m_scrollbackLines, m_pasteLines}) {
        box->setKeyboardTracking(false);
    }

    auto* group = new QGroupBox(message(settings::UiMessage::SendingCaption), this);
    group->setObjectName(QStringLiteral("SendingGroup"));
    group->setMaximumWidth(640);
    QFormLayout* form = FieldForm(Qt::AlignVCenter);
    form->addRow(message(settings::UiMessage::SendBurstCaption), m_sendBurst);
    form->addRow(message(settings::UiMessage::SendIntervalCaption), m_sendInterval);
    form->addRow(message(settings::UiMessage::HistoryLinesCaption), m_historyLines);
    form->addRow(message(settings::UiMessage::ScrollbackLinesCaption), m_scrollbackLines);
    form->addRow(message(settings::UiMessage::PasteLinesCaption), m_pasteLines);
    group->setLayout(form);

    connect(m_sendBurst, &QSpinBox::valueChanged, this, [this](int value) { m_model.SetSendBurst(value); });
    connect(m_sendInterval, &QSpinBox::valueChanged, this, [this](int value) { m_model.SetSendInterval(value); });
    connect(m_historyLines, &QSpinBox::valueChanged, this, [this](int value) { m_model.SetHistoryLines(value); });
    connect(m_scrollbackLines, &QSpinBox::valueChanged, this, [this](int value) { m_model.SetScrollbackLines(value); });
    connect(m_pasteLines, &QSpinBox::valueChanged, this, [this](int value) { m_model.SetPasteLines(value); });
    return group;
}

// Creates the four controls that together make up one ChatLook value. They share StoreChatLook and
// ShowChatLook rather than having a setter each, so a new field has to be added to both.
QWidget* SettingsPage::BuildLookGroup()
{
    const auto message = [](settings::UiMessage which) {
        return QString::fromStdU16String(settings::FormatUiMessage(which));
    };
    m_nickColours = new QCheckBox(message(settings::UiMessage::NickColoursCaption), this);
    m_nickColours->setObjectName(QStringLiteral("NickColoursBox"));
    m_quietJoins = new QComboBox(this);
    m_quietJoins->setObjectName(QStringLiteral("QuietJoinsBox"));
    // In the order of the stored numbers.
    for (settings::UiMessage item : {settings::UiMessage::QuietJoinsShowAll, settings::UiMessage::QuietJoinsCondense,
                                     settings::UiMessage::QuietJoinsSmart}) {
        m_quietJoins->addItem(message(item));
    }
    m_quietMinutes = new QSpinBox(this);
    m_quietMinutes->setObjectName(QStringLiteral("QuietMinutesBox"));
    m_quietMinutes->setRange(settings::kFewestQuietMinutes, settings::kMostQuietMinutes);
    m_quietMinutes->setKeyboardTracking(false);
    m_chatFont = new QComboBox(this);
    m_chatFont->setObjectName(QStringLiteral("ChatFontBox"));
    // Each font item carries its stored family name as data beside the visible label. The first
    // two labels are translated, so the setting has to be read from the data and not from the
    // text.
    m_chatFont->addItem(message(settings::UiMessage::ChatFontSystem), QString());
    m_chatFont->addItem(message(settings::UiMessage::ChatFontMonospace),
                        QString::fromStdU16String(std::u16string(settings::kFontMonospace)));
    for (const QString& family : QFontDatabase::families()) {
        // Families that Qt reports as private to the system are not meant to be picked by name, so
        // they stay out of the list.
        if (!QFontDatabase::isPrivateFamily(family)) m_chatFont->addItem(family, family);
    }

    auto* group = new QGroupBox(message(settings::UiMessage::ChatLookCaption), this);
    group->setObjectName(QStringLiteral("ChatLookGroup"));
    group->setMaximumWidth(640);
    QFormLayout* form = FieldForm(Qt::AlignVCenter);
    form->addRow(message(settings::UiMessage::ChatFontCaption), m_chatFont);
    form->addRow(QString(), m_nickColours);
    form->addRow(message(settings::UiMessage::QuietJoinsCaption), m_quietJoins);
    form->addRow(message(settings::UiMessage::QuietMinutesCaption), m_quietMinutes);
    group->setLayout(form);

    connect(m_nickColours, &QCheckBox::toggled, this, [this] { StoreChatLook(); });
    connect(m_quietJoins, &QComboBox::activated, this, [this] { StoreChatLook(); });
    connect(m_quietMinutes, &QSpinBox::valueChanged, this, [this] { StoreChatLook(); });
    connect(m_chatFont, &QComboBox::activated, this, [this] { StoreChatLook(); });
    return group;
}

// Gathers all four controls into a fresh ChatLook and hands it over whole, whichever of them
// changed. The other three must therefore already show the current setting, or their old contents
// would be stored along with the change.
void SettingsPage::StoreChatLook()
{
    settings::ChatLook look;
    look.nickColours = m_nickColours->isChecked();
    // A combo box with nothing selected reports -1, which is no position in the list; it is stored
    // as 0, the first choice.
    look.quietJoins = std::max(0, m_quietJoins->currentIndex());
    look.quietMinutes = m_quietMinutes->value();
    look.fontFamily = m_chatFont->currentData().toString().toStdU16String();
    m_model.SetChatLook(look);
}

// The reverse of StoreChatLook: copies the model's value into the four controls.
void SettingsPage::ShowChatLook()
{
    const settings::ChatLook look = m_model.ChatLook();
    // All four are blocked before the first is written. Otherwise a changed check box would call
    // StoreChatLook at once, which would read the three controls not yet updated and store their
    // old values over the new ones.
    const QSignalBlocker blockColours(m_nickColours);
    const QSignalBlocker blockQuiet(m_quietJoins);
    const QSignalBlocker blockMinutes(m_quietMinutes);
    const QSignalBlocker blockFont(m_chatFont);
    m_nickColours->setChecked(look.nickColours);
    m_quietJoins->setCurrentIndex(look.quietJoins);
    m_quietMinutes->setValue(look.quietMinutes);
    // The minutes can be edited only in the smart mode. In the other modes the box is greyed but
    // keeps its number, which StoreChatLook still reads, so switching modes does not lose it.
    m_quietMinutes->setEnabled(look.quietJoins == settings::kQuietJoinsSmart);
    const QString family = QString::fromStdU16String(look.fontFamily);
    // Looks the family up by the items' data, as the labels of the first two entries differ from
    // what is stored.
    int index = m_chatFont->findData(family);
    if (index < 0) {
        // A family that is not installed here stays the setting until another is picked.
        m_chatFont->addItem(family, family);
        // The added family is the last item: in a list that had 12 entries it becomes the 13th, at
        // index 12. It stays in the list, so the next call finds it and adds no second one.
        index = m_chatFont->count() - 1;
    }
    m_chatFont->setCurrentIndex(index);
}

// Sends one box's text to the setter that belongs to it. Both editingFinished and CommitEdits lead
// here, and the modified flag makes the second of two calls for the same edit do nothing.
void SettingsPage::HandOver(QLineEdit* box)
{
    if (!box->isModified()) {
        return;
    }
    // Cleared before the setter runs. If the setter raises its property, ShowText is called while
    // the box may still have focus, and with the flag set it would keep the typed text instead of
    // showing what the model now holds.
    box->setModified(false);
    const std::u16string text = box->text().toStdU16String();
    // The box is recognised by its pointer, and one that matches no branch is ignored without
    // notice.
    if (box == m_nick) {
        m_model.SetGS_Nick(text);
    } else if (box == m_nick2) {
        m_model.SetGS_Nick2(text);
    } else if (box == m_nick3) {
        m_model.SetGS_Nick3(text);
    } else if (box == m_email) {
        m_model.SetGS_EMail(text);
    } else if (box == m_realName) {
        m_model.SetGS_RealName(text);
    } else if (box == m_kickReason) {
        m_model.SetIRC_KickReason(text);
    } else if (box == m_highlightWords) {
        m_model.SetHighlightWords(text);
    } else if (box == m_quitReason) {
        m_model.SetQuitReason(text);
    } else if (box == m_notifyList) {
        m_model.SetNotifyList(text);
    }
}

// Creates the proxy fields, all of which report to HandOverProxy, since the model takes the proxy
// as one value.
QWidget* SettingsPage::BuildProxyGroup()
{
    const auto message = [](settings::UiMessage which) {
        return QString::fromStdU16String(settings::FormatUiMessage(which));
    };
    m_proxyKind = new QComboBox(this);
    m_proxyKind->setObjectName(QStringLiteral("GlobalProxyKind"));
    // The order fixes the index: 0 for none, 1 for SOCKS5 and 2 for HTTP. HandOverProxy and
    // ShowProxy both use these numbers, so a change of order must be made in all three.
    for (const auto choice : {settings::UiMessage::ProxyNoneChoice, settings::UiMessage::ProxySocks5Choice,
                              settings::UiMessage::ProxyHttpChoice}) {
        m_proxyKind->addItem(message(choice));
    }
    m_proxyAddress = new QLineEdit(this);
    m_proxyAddress->setObjectName(QStringLiteral("GlobalProxyAddress"));
    // Only a hint at the expected host and port form, shown while the box is empty; it is not part
    // of the box's text.
    m_proxyAddress->setPlaceholderText(QStringLiteral("127.0.0.1:9050"));
    m_proxyUser = new QLineEdit(this);
    m_proxyPassword = new QLineEdit(this);
    m_proxyPassword->setEchoMode(QLineEdit::Password);

    auto* group = new QGroupBox(message(settings::UiMessage::ProxyCaption), this);
    group->setObjectName(QStringLiteral("ProxyGroup"));
    group->setMaximumWidth(640);
    auto* form = new QFormLayout;
    form->addRow(message(settings::UiMessage::ProxyCaption), m_proxyKind);
    form->addRow(message(settings::UiMessage::ProxyAddressCaption), m_proxyAddress);
    form->addRow(message(settings::UiMessage::ProxyUserCaption), m_proxyUser);
    form->addRow(message(settings::UiMessage::ProxyPasswordCaption), m_proxyPassword);
    group->setLayout(form);
    connect(m_proxyKind, &QComboBox::activated, this, [this] { HandOverProxy(); });
    // These boxes go past HandOver and its modified flag, so finishing in one of them hands over
    // the whole proxy as it stands on the page.
    for (QLineEdit* box : {m_proxyAddress, m_proxyUser, m_proxyPassword}) {
        connect(box, &QLineEdit::editingFinished, this, [this] { HandOverProxy(); });
    }
    return group;
}

// The kind and "host:port" make the address the settings keep; an address that does not read as
// one leaves the proxy off.
void SettingsPage::HandOverProxy()
{
    const int kind = m_proxyKind->currentIndex();
    const QString scheme = kind == 1 ? QStringLiteral("socks5://") : QStringLiteral("http://");
    settings::ProxySetting proxy;
    // Parsing replaces the whole ProxySetting, so the user and password have to be filled in
    // afterwards. With kind 0 nothing is parsed and the setting keeps its default type and
    // address.
    if (kind > 0) proxy = settings::ParseProxyAddress((scheme + m_proxyAddress->text().trimmed()).toStdU16String());
    proxy.user = m_proxyUser->text().toStdU16String();
    proxy.password = m_proxyPassword->text().toStdU16String();
    m_model.SetGlobalProxy(proxy);
}

// The reverse of HandOverProxy: splits the stored proxy back into the kind and the text after the
// scheme.
void SettingsPage::ShowProxy()
{
    const settings::ProxySetting proxy = m_model.GlobalProxy();
    {
        const QSignalBlocker quiet(m_proxyKind);
        // A type other than SOCKS5 or HTTP selects the first item, none.
        m_proxyKind->setCurrentIndex(proxy.type == settings::ProxyType::Socks5 ? 1
                                     : proxy.type == settings::ProxyType::Http ? 2
                                                                               : 0);
    }
    const QString address = QString::fromStdU16String(settings::ProxyAddress(proxy));
    const qsizetype scheme = address.indexOf(QStringLiteral("://"));
    // Here focus alone protects a box, whether or not its text was modified, so a field the user
    // is in does not change under the cursor.
    if (!m_proxyAddress->hasFocus()) m_proxyAddress->setText(scheme < 0 ? QString() : address.mid(scheme + 3));
    if (!m_proxyUser->hasFocus()) m_proxyUser->setText(QString::fromStdU16String(proxy.user));
    if (!m_proxyPassword->hasFocus()) m_proxyPassword->setText(QString::fromStdU16String(proxy.password));
}

// The ignore list's counterpart to HandOver. The modified flag belongs to the editor's document,
// and it lets both the loss of focus and CommitEdits call this without sending the same edit
// twice.
void SettingsPage::HandOverIgnoreList()
{
    if (!m_ignoreList->document()->isModified()) return;
    m_ignoreList->document()->setModified(false);
    m_model.SetIgnoreList(m_ignoreList->toPlainText().toStdU16String());
}

bool SettingsPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only the ignore list's loss of focus is acted on. The event is then passed to the base class
    // and not consumed, so the editor still handles it itself.
    if (watched == m_ignoreList && event->type() == QEvent::FocusOut) HandOverIgnoreList();
    return QWidget::eventFilter(watched, event);
}

// Hands over text that is still pending in these boxes without waiting for them to lose focus.
// Boxes without an edit are skipped by their modified flags, so it can be called repeatedly.
void SettingsPage::CommitEdits()
{
    for (QLineEdit* box : {m_nick, m_nick2, m_nick3, m_email, m_realName, m_kickReason, m_highlightWords, m_quitReason, m_notifyList}) {
        HandOver(box);
    }
    HandOverIgnoreList();
    HandOverTransfers();
}

// Commits before the page goes out of sight, so that text typed in those boxes does not remain
// only in a hidden control.
void SettingsPage::hideEvent(QHideEvent* event)
{
    CommitEdits();
    QWidget::hideEvent(event);
}

// Called by the model with the name of a changed property; an empty name refreshes everything.
// Names are compared as plain text and must match what the model raises letter for letter: an
// unknown one updates nothing and reports no error.
void SettingsPage::Show(std::string_view property)
{
    const bool all = property.empty();
    if (all || property == "ChatLook") ShowChatLook();
    if (all || property == "GS_Nick") ShowText(m_nick, m_model.GS_Nick());
    if (all || property == "GS_Nick2") ShowText(m_nick2, m_model.GS_Nick2());
    if (all || property == "GS_Nick3") ShowText(m_nick3, m_model.GS_Nick3());
    if (all || property == "ShowRawLines") {
        // Without the blocker, setChecked would emit toggled and the value just read would go
        // straight back to the model's setter. The blocks below do the same for their controls,
        // each blocker lasting until the end of its braces.
        const QSignalBlocker quiet(m_showRawLines);
        m_showRawLines->setChecked(m_model.ShowRawLines());
    }
    if (all || property == "GS_EMail") ShowText(m_email, m_model.GS_EMail());
    if (all || property == "GS_RealName") ShowText(m_realName, m_model.GS_RealName());
    if (all || property == "IRC_KickReason") ShowText(m_kickReason, m_model.IRC_KickReason());
    if (all || property == "HighlightWords") ShowText(m_highlightWords, m_model.HighlightWords());
    if (all || property == "QuitReason") ShowText(m_quitReason, m_model.QuitReason());
    if (all || property == "NotifyList") ShowText(m_notifyList, m_model.NotifyList());
    if (all || property == "GlobalProxy") ShowProxy();
    if (all || property == "IgnoreList") {
        // Replaces the whole text, after which the flag is cleared so that the next
        // HandOverIgnoreList does not take the model's own text for a user's edit.
        m_ignoreList->setPlainText(QString::fromStdU16String(m_model.IgnoreList()));
        m_ignoreList->document()->setModified(false);
    }
    if (all || property == "PasteLines") {
        const QSignalBlocker quiet(m_pasteLines);
        m_pasteLines->setValue(m_model.PasteLines());
    }
    if (all || property == "LetterSize") {
        const QSignalBlocker quiet(m_letterSize);
        m_letterSize->setValue(m_model.LetterSize());
    }
    if (all || property == "SendBurst") {
        const QSignalBlocker quiet(m_sendBurst);
        // A spin box moves a value outside its range to the nearest limit. As its signal is
        // blocked, that affects only what is shown and is not written back to the model.
        m_sendBurst->setValue(m_model.SendBurst());
    }
    if (all || property == "HistoryLines") {
        const QSignalBlocker quiet(m_historyLines);
        m_historyLines->setValue(m_model.HistoryLines());
    }
    if (all || property == "ScrollbackLines") {
        const QSignalBlocker quiet(m_scrollbackLines);
        m_scrollbackLines->setValue(m_model.ScrollbackLines());
    }
    if (all || property == "SendInterval") {
        const QSignalBlocker quiet(m_sendInterval);
        m_sendInterval->setValue(m_model.SendInterval());
    }
    if (all || property == "TimeColumn") {
        const QSignalBlocker quiet(m_showTimes);
        m_showTimes->setChecked(m_model.TimeColumn());
    }
    if (all || property == "KeepLogs") {
        const QSignalBlocker quiet(m_keepLogs);
        m_keepLogs->setChecked(m_model.KeepLogs());
    }
    if (all || property == "ShowNotifications") {
        const QSignalBlocker quiet(m_notifications);
        m_notifications->setChecked(m_model.ShowNotifications());
    }
    if (all || property == "TimeFormat") {
        const QSignalBlocker quiet(m_timeFormat);
        m_timeFormat->setCurrentIndex(m_model.TimeFormat());
    }
    // Called for every change, since the name is passed on and not tested here.
    ShowDesktop(property);
    ShowTransfers(property);
    // The note has no property name of its own, so its text is read again only on a full refresh.
    if (all) m_keyringNote->setText(QString::fromStdU16String(m_model.KeyringNote()));
    if (all || property == "WhatLanguage") {
        const QSignalBlocker quiet(m_language);
        m_language->setCurrentIndex(m_model.WhatLanguage());
    }
}

}  // namespace parlix::pages
