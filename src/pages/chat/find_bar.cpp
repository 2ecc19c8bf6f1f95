// The find bar over the chat area: search field, current match, step and close buttons.
#include "pages/chat/find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include "render/plain_line.h"
#include "render/qt/chat_text_view.h"
#include "settings/ui_messages.h"

namespace parlix::pages {

namespace {

// Long enough to take in a word typed at speed, short enough not to be noticed.
constexpr int kTypingPauseMs = 120;
constexpr int kMargin = 6;
constexpr int kFieldWidth = 200;

QString Message(settings::UiMessage message, std::initializer_list<std::u16string_view> arguments = {})
{
    return QString::fromStdU16String(settings::FormatUiMessage(message, arguments));
}

QToolButton* MakeButton(QWidget* parent, QStyle::StandardPixmap icon, settings::UiMessage tip)
{
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(Message(tip));
    // Only an icon is shown: screen readers read the tip as its name.
    button->setAccessibleName(Message(tip));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

}  // namespace

FindBar::FindBar(render_qt::ChatTextView* view)
    : QFrame(view),
      m_view(view),
      m_field(new QLineEdit(this)),
      m_position(new QLabel(this)),
      m_older(MakeButton(this, QStyle::SP_ArrowUp, settings::UiMessage::FindOlderTip)),
      m_newer(MakeButton(this, QStyle::SP_ArrowDown, settings::UiMessage::FindNewerTip)),
      m_close(MakeButton(this, QStyle::SP_TitleBarCloseButton, settings::UiMessage::FindCloseTip))
{
    setObjectName(QStringLiteral("findBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    m_field->setPlaceholderText(Message(settings::UiMessage::FindPlaceholder));
    m_field->setMinimumWidth(kFieldWidth);
    m_field->setClearButtonEnabled(true);
    m_field->installEventFilter(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kMargin, kMargin / 2, kMargin / 2, kMargin / 2);
    row->setSpacing(kMargin / 2);
    row->addWidget(m_field);
    row->addWidget(m_position);
    row->addWidget(m_older);
    row->addWidget(m_newer);
    row->addWidget(m_close);

    m_typing.setSingleShot(true);
    m_typing.setInterval(kTypingPauseMs);
    connect(&m_typing, &QTimer::timeout, this, [this] { Search(false); });
    connect(m_field, &QLineEdit::textChanged, this, [this] { m_typing.start(); });
    connect(m_older, &QToolButton::clicked, this, &FindBar::ShowOlder);
    connect(m_newer, &QToolButton::clicked, this, &FindBar::ShowNewer);
    connect(m_close, &QToolButton::clicked, this, &FindBar::Close);
    connect(view, &render_qt::ChatTextView::LineAppended, this, &FindBar::OnLineAppended);
    connect(view, &render_qt::ChatTextView::LinesReplaced, this, [this] {
        if (m_open) Search(true);
    });
    connect(view, &render_qt::ChatTextView::OldestLinesDropped, this, &FindBar::OnLinesDropped);
    view->installEventFilter(this);
    hide();
}

void FindBar::Open()
{
    if (!m_open) {
        m_open = true;
        show();
        raise();
        Place();
        // Close leaves the field's text alone, so reopening searches at once for what was typed
        // last time. m_open is already true here because UpdateLabel places the bar only while it
        // is open.
        Search(false);
    }
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void FindBar::Close()
{
    if (!m_open) return;
    m_open = false;
    // A search still waiting would otherwise run after the bar has closed and put the marks back.
    m_typing.stop();
    m_matches.Clear();
    m_view->SetFindMarks(QString(), std::nullopt);
    hide();
    // Runs last, so the handler finds the bar hidden, IsOpen() false and the marks gone.
    if (m_closed) m_closed();
}

bool FindBar::SearchNow()
{
    if (!m_typing.isActive()) return false;
    Search(false);
    return true;
}

// A key pressed before the search ran shows the search's own first match: the reader has not
// seen it yet, so there is nothing to step past.
void FindBar::ShowOlder()
{
    if (SearchNow()) return;
    m_matches.SelectOlder();
    ShowCurrent();
}

void FindBar::ShowNewer()
{
    if (SearchNow()) return;
    m_matches.SelectNewer();
    ShowCurrent();
}

// again: the view holds other lines now; the query is the same.
void FindBar::Search(bool again)
{
    // Enter can start the search before the pause is over; without this stop the timer would run
    // the same search a second time and move the current match back.
    m_typing.stop();
    const QByteArray query = m_field->text().toUtf8();
    const auto lineAt = [this](std::size_t line) { return m_view->StoredText(line); };
    // Three cases: an empty query drops all matches, an unchanged query is run again over the new
    // lines, and anything else is a fresh or narrowing search.
    if (query.isEmpty()) {
        m_matches.Clear();
    } else if (again && m_matches.Query() == query.toStdString()) {
        m_matches.SearchAgain(m_view->LineCount(), lineAt);
    } else {
        // Other lines than the matches were found in: nothing to narrow.
        if (again) m_matches.Clear();
        m_matches.Search(std::string_view(query.constData(), static_cast<std::size_t>(query.size())),
                         m_view->LineCount(), lineAt);
    }
    if (const std::optional<std::size_t> bottom = m_view->BottomLine()) m_matches.SelectNewestUpTo(*bottom);
    ShowCurrent();
}

void FindBar::OnLineAppended(std::size_t line)
{
    // Checked against the query searched last even while a new one is being typed, so that a
    // narrowing search after the pause finds this line among the matches.
    if (!m_open || m_matches.Query().empty()) return;
    // Read before CheckAppended, which may make the new line the current match. Only then do the
    // view's marks need setting; otherwise the current match stays and just the count in the label
    // changes. Nothing scrolls here, so an arriving line does not move the reader.
    const bool hadCurrent = m_matches.CurrentLine().has_value();
    if (!m_matches.CheckAppended(line, m_view->StoredText(line))) return;
    if (!hadCurrent) m_view->SetFindMarks(m_view->FindQuery(), m_matches.CurrentLine());
    UpdateLabel();
}

void FindBar::OnLinesDropped(std::size_t count)
{
    if (m_matches.Query().empty()) return;
    const bool hadCurrent = m_matches.CurrentLine().has_value();
    m_matches.DropFront(count);
    // The view moved its own marks; it needs the new current line only when that one changed.
    if (hadCurrent && m_matches.CurrentLine() != m_view->FindCurrentLine()) {
        m_view->SetFindMarks(m_view->FindQuery(), m_matches.CurrentLine());
    }
    UpdateLabel();
}

void FindBar::ShowCurrent()
{
    // The view finds the marks in the drawn text, which holds no formatting codes.
    std::string plain;
    render::AppendPlainLine(m_matches.Query(), plain);
    const std::optional<std::size_t> current = m_matches.CurrentLine();
    m_view->SetFindMarks(QString::fromUtf8(plain.data(), static_cast<qsizetype>(plain.size())), current);
    if (current) {
        const std::optional<QRect> shown = m_view->LineRect(*current);
        // A match already wholly in view is left where it is, so stepping between visible matches
        // does not make the text jump.
        if (!shown || !m_view->viewport()->rect().contains(*shown)) m_view->ShowLine(*current);
    }
    UpdateLabel();
}

void FindBar::UpdateLabel()
{
    if (m_matches.Query().empty()) {
        m_position->clear();
    } else if (m_matches.Count() == 0) {
        m_position->setText(Message(settings::UiMessage::FindNoMatches));
    } else {
        m_position->setText(Message(settings::UiMessage::FindPosition,
                                    {QString::number(m_matches.CurrentPosition()).toStdU16String(),
                                     QString::number(m_matches.Count()).toStdU16String()}));
    }
    // The label's width changes with its text, so the bar is sized and aligned to the right again.
    if (m_open) Place();
}

void FindBar::Place()
{
    // Must come before the move, which uses the new width().
    adjustSize();
    const QRect area = m_view->viewport()->geometry();
    // QRect::right() is left + width - 1, hence the + 1. For an area 500 wide starting at 0 and a
    // bar 300 wide, x is 499 + 1 - 300 - 6 = 194, leaving 6 pixels at the right. When the area is
    // narrower than the bar, max keeps the bar's left edge, with the field, in view.
    move(std::max(area.left(), area.right() + 1 - width() - kMargin), area.top() + kMargin);
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::Resize && m_open) {
        Place();
    } else if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ShiftModifier) {
                ShowNewer();
            } else {
                ShowOlder();
            }
            // Consumes the key, so the field does not handle Enter as well.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void FindBar::keyPressEvent(QKeyEvent* event)
{
    // Returning without the base class leaves the event accepted, so Escape does not travel on to
    // the chat area.
    if (event->key() == Qt::Key_Escape) {
        Close();
        return;
    }
    QFrame::keyPressEvent(event);
}

}  // namespace parlix::pages
