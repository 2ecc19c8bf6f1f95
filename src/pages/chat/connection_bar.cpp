// The connection info bar: the session's name and address, its state, a note, and its buttons.
#include "pages/chat/connection_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "controls/key_hint.h"
#include "settings/ui_messages.h"
#include "settings/ui_strings.h"

namespace parlix::pages {

namespace {

// Positions in the table that settings::txt reads.
constexpr int kReconnectText = 27;
constexpr int kDisconnectText = 24;

// Fill and border colours as style sheet text. The pointers refer to string literals, so a Tint
// can be copied and kept freely.
struct Tint {
    const char* background;
    const char* border;
};

// Soft fills that keep the text readable in both themes.
Tint TintOf(int severity, bool dark)
{
    // Every value other than 1 and 2, including the initial 0, gets the error colours. For
    // example, severity 2 in the dark theme gives the fill #433519 with the border #7a5d1e.
    switch (severity) {
    case 1:
        return dark ? Tint{"#1f3a27", "#2f6b40"} : Tint{"#dff6dd", "#9fd89f"};
    case 2:
        return dark ? Tint{"#433519", "#7a5d1e"} : Tint{"#fff4ce", "#f0d58a"};
    default:
        return dark ? Tint{"#442726", "#7d3b38"} : Tint{"#fde7e9", "#f1b5b9"};
    }
}

// Uses the same cases as TintOf. A new severity has to be added to both, or the icon and the
// colour will disagree.
QStyle::StandardPixmap IconOf(int severity)
{
    switch (severity) {
    case 1:
        return QStyle::SP_DialogApplyButton;
    case 2:
        return QStyle::SP_MessageBoxWarning;
    default:
        return QStyle::SP_MessageBoxCritical;
    }
}

}  // namespace

// Creates all parts at once and hides the optional ones: the away label, the note, Stop and Trust.
// The clicks are not handled here; the owner reaches the buttons through the accessors.
ConnectionBar::ConnectionBar(QWidget* parent)
    : QFrame(parent),
      m_icon(new QLabel(this)),
      m_title(new QLabel(this)),
      m_message(new QLabel(this)),
      m_note(new QLabel(this)),
      m_away(new QLabel(QString::fromStdU16String(settings::FormatUiMessage(settings::UiMessage::AwayNote)), this)),
      m_stop(new QPushButton(
          QString::fromStdU16String(settings::FormatUiMessage(settings::UiMessage::ReconnectStop)), this)),
      m_trust(new QPushButton(
          QString::fromStdU16String(settings::FormatUiMessage(settings::UiMessage::TrustCertificateCaption)), this)),
      m_reconnect(new QPushButton(QString::fromStdU16String(settings::txt(kReconnectText)), this)),
      m_disconnect(new QPushButton(QString::fromStdU16String(settings::txt(kDisconnectText)), this))
{
    // SetSeverity's style sheet selects the bar by this name, so changing one without the other
    // loses the tint.
    setObjectName(QStringLiteral("ConnectionBar"));
    m_reconnect->setObjectName(QStringLiteral("ReconnectButton"));
    m_disconnect->setObjectName(QStringLiteral("DisconnectButton"));
    m_note->setObjectName(QStringLiteral("ConnectionNote"));
    m_stop->setObjectName(QStringLiteral("StopReconnectButton"));
    // The servers page's Connect button has the same keys: one of the two pages is shown.
    controls::SetButtonKeys(m_reconnect, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    controls::SetButtonKeys(m_disconnect, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    m_note->setTextFormat(Qt::PlainText);
    m_note->hide();
    m_away->setObjectName(QStringLiteral("AwayLabel"));
    m_away->setTextFormat(Qt::PlainText);
    QFont awayFont = m_away->font();
    awayFont.setItalic(true);
    m_away->setFont(awayFont);
    m_away->hide();
    m_stop->hide();
    m_trust->setObjectName(QStringLiteral("TrustCertificateButton"));
    m_trust->hide();
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    // Lets the user select the address with the mouse and copy it.
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The server's name and address are the user's or a link's text, never markup.
    m_title->setTextFormat(Qt::PlainText);
    m_message->setTextFormat(Qt::PlainText);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 5, 6, 5);
    layout->setSpacing(8);
    layout->addWidget(m_icon);
    layout->addWidget(m_title);
    // The only item with a stretch factor: the message takes the spare width and keeps the notes
    // and buttons at the right edge.
    layout->addWidget(m_message, 1);
    layout->addWidget(m_away);
    layout->addWidget(m_note);
    layout->addWidget(m_stop);
    layout->addWidget(m_trust);
    layout->addWidget(m_reconnect);
    layout->addWidget(m_disconnect);
}

// The bar does not store the theme, so the owner has to call this again with the same severity
// when the theme changes.
void ConnectionBar::SetSeverity(int severity, bool dark)
{
    m_severity = severity;
    const Tint tint = TintOf(severity, dark);
    // The selector limits the rule to the bar itself. A bare background and border would be
    // inherited by the labels and buttons inside it.
    setStyleSheet(QStringLiteral("#ConnectionBar { background: %1; border: 1px solid %2; border-radius: 6px; }")
                      .arg(QLatin1String(tint.background), QLatin1String(tint.border)));
    // Sizes the icon to the height of a text line, so it follows the font and does not make the
    // bar taller.
    const int size = fontMetrics().height();
    m_icon->setPixmap(style()->standardIcon(IconOf(severity)).pixmap(size, size));
}

// An empty title is hidden rather than left blank, so the layout's spacing around it goes too.
void ConnectionBar::SetTitle(const QString& title)
{
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
}

// Unlike the title and the note, the message stays visible when empty, since its stretch holds the
// buttons at the right.
void ConnectionBar::SetMessage(const QString& message)
{
    m_message->setText(message);
}

// The label's text is fixed at construction, so only its visibility changes.
void ConnectionBar::SetAway(bool away)
{
    m_away->setVisible(away);
}

// Text and visibility change together, so clearing the note is enough to remove it. Stop is not
// touched here and has to be shown or hidden separately.
void ConnectionBar::SetNote(const QString& note)
{
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
}

}  // namespace parlix::pages
