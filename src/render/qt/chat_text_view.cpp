// The chat area: a scrolling view of display lines that lays out and paints only what is visible.
// This file: the lines it shows, export, links, theme and letter size.
#include "render/qt/chat_text_view.h"

#include <algorithm>
#include <utility>

#include "engine/protocol/utf_text.h"
#include "render/formatted_text_export.h"
#include "render/qt/chat_text_view_accessible.h"
#include "render/qt/chat_text_view_style.h"
#include "render/qt/line_announcer.h"
#include "render/stored_text_lines.h"
#include "render/url_spans.h"

namespace parlix::render_qt {

using namespace chat_view_style;

ChatTextView::ChatTextView(QWidget* parent) : QAbstractScrollArea(parent), m_cache(kCachedLayouts, kCachedCharacters)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::IBeamCursor);
    SyncScrollBar();
    InstallChatAccessible();
    m_announcer = new LineAnnouncer(this);
}

ChatTextView::~ChatTextView() = default;

// ---- content ------------------------------------------------------------------------------

void ChatTextView::ShowLines(std::shared_ptr<const engine::LineStore> lines, std::size_t count)
{
    m_shown = std::move(lines);
    m_ownLines = !m_shown;
    m_own.Clear();
    m_count = count;
    m_timed.Reset(true);
    Refilled();
}

void ChatTextView::LineAdded(std::size_t line, int style)
{
    if (!m_shown || line >= m_shown->Size()) return;
    if (m_ownLines) {
        AppendLine(m_shown->TextUtf8(line), style, m_shown->Time(line), m_shown->Marked(line));
        return;
    }
    m_count = std::max(m_count, line + 1);
    NoteDrawn(line, style);
    m_contentHeight.reset();
    ScheduleAppendRepaint();
    m_announcer->Arrived(line);
    emit LineAppended(line);
}

void ChatTextView::LineStateChanged(std::size_t line)
{
    // The state changes no layout, only how the line is painted.
    if (m_shown && !m_ownLines && line < m_count) viewport()->update();
}

void ChatTextView::LinesDropped(std::size_t count)
{
    // Lines of the view's own copy no store lines away.
    if (!m_shown || m_ownLines || count == 0) return;
    const auto moved = [count](std::size_t line) -> std::optional<std::size_t> {
        return line < count ? std::nullopt : std::optional<std::size_t>(line - count);
    };
    m_count = m_count > count ? m_count - count : 0;
    m_nickNotedEnd = m_nickNotedEnd > count ? m_nickNotedEnd - count : 0;
    m_dark.DropFront(count);
    std::erase_if(m_italicLines, [count](std::size_t line) { return line < count; });
    for (std::size_t& line : m_italicLines) line -= count;
    // Layouts are keyed by index; the few visible ones are laid out again.
    m_cache.Clear();
    m_contentHeight.reset();
    if (const auto top = moved(m_topLine)) {
        m_topLine = *top;
    } else {
        m_topLine = 0;
        m_topOffset = 0;
    }
    if (m_findCurrent) m_findCurrent = moved(*m_findCurrent);
    // A marker in the dropped lines stands before everything left.
    if (m_readMarker) m_readMarker = moved(*m_readMarker).value_or(0);
    // A selection keeps what is left of it; one wholly in dropped lines goes.
    if (m_anchor && m_cursor) {
        auto [start, end] = OrderedSelection();
        if (end.line < count) {
            ClearSelection();
        } else {
            if (start.line < count) start = TextPosition{count, 0};
            m_anchor = TextPosition{start.line - count, start.offset};
            m_cursor = TextPosition{end.line - count, end.offset};
        }
    }
    m_pressLink.reset();
    FollowIfAtEnd();
    LayoutChanged();
    emit OldestLinesDropped(count);
}

void ChatTextView::AppendLine(std::string_view utf8Line, int style, std::optional<std::int64_t> time, bool marked)
{
    if (!m_ownLines) {
        // The shown lines become the view's own, so that they stay in front of the new one.
        for (std::size_t i = 0; i < LineCount(); ++i) {
            StoreOwn(m_shown->TextUtf8(i), m_shown->Time(i), m_shown->Marked(i));
        }
        m_ownLines = true;
        m_count = m_own.Size();
    }
    const std::size_t line = m_own.Size();
    StoreOwn(utf8Line, time.value_or(0), marked);
    m_count = m_own.Size();
    m_timed.SetFrom(line, time.has_value());
    NoteDrawn(line, style);
    m_contentHeight.reset();
    ScheduleAppendRepaint();
    m_announcer->Arrived(line);
    emit LineAppended(line);
}

void ChatTextView::ReplaceLines(const std::vector<std::string_view>& utf8Lines, const std::vector<std::int64_t>& times,
                                const std::vector<bool>& marks)
{
    m_ownLines = true;
    m_own.Clear();
    for (std::size_t i = 0; i < utf8Lines.size(); ++i) {
        StoreOwn(render::TrimLineEnd(utf8Lines[i]), i < times.size() ? times[i] : 0, i < marks.size() && marks[i]);
    }
    m_count = m_own.Size();
    m_timed.Reset(true);
    if (times.size() < utf8Lines.size()) m_timed.SetFrom(times.size(), false);
    Refilled();
}

void ChatTextView::StoreOwn(std::string_view utf8, std::int64_t time, bool marked)
{
    // Received bytes need not be UTF-8; the store takes them with each bad sequence replaced,
    // as the parser would draw them.
    if (engine::IsValidUtf8(utf8)) {
        m_own.AppendUtf8(utf8, time, marked);
    } else {
        m_own.Append(engine::ToUtf16(utf8), time, marked);
    }
}

void ChatTextView::NoteDrawn(std::size_t line, int style)
{
    m_dark.SetFrom(line, IsDark());
    if (style == 1) m_italicLines.push_back(line);
    NoteQuietAppend(line);
}

bool ChatTextView::StartsItalic(std::size_t line) const
{
    return std::binary_search(m_italicLines.begin(), m_italicLines.end(), line);
}

void ChatTextView::Refilled()
{
    m_dark.Reset(IsDark());
    m_italicLines.clear();
    RecountNickWidth();
    m_readMarker.reset();  // it named a line of what was shown; the page sets the new one's
    m_cache.Clear();
    m_contentHeight.reset();
    m_hover.reset();  // it named a line of what was shown before
    ClearSelection();
    m_pressLink.reset();
    m_selecting = false;
    m_follow = true;
    m_topLine = 0;
    m_topOffset = 0;
    // The marks named lines of what was shown; an open find bar sets them again for these lines.
    m_findQuery.clear();
    m_findCurrent.reset();
    LayoutChanged();
    emit LinesReplaced();
}

void ChatTextView::RenderLine(QStringView line, int startItalic)
{
    const QByteArray utf8 = line.toUtf8();
    AppendLine(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), startItalic);
}

void ChatTextView::RebuildChatArea(std::string_view utf8Text)
{
    ReplaceLines(render::SplitStoredLines(utf8Text));
}

std::string ChatTextView::ExportFormattedText() const
{
    std::string out;
    const bool dark = IsDark();
    for (std::size_t i = 0; i < LineCount(); ++i) {
        render::AppendExportedParagraph(ElementsOf(i), dark, out);
    }
    return out;
}

// The link text goes on to become a JOIN line. A channel name never holds CR, LF or NUL, and
// passing them on would let a received line add protocol lines of its own, so the text ends at
// the first of them.
void ChatTextView::ActivateLink(const QString& text)
{
    if (!m_linkHandler) {
        return;
    }
    const qsizetype end = std::find_if(text.begin(), text.end(),
                                       [](QChar c) { return c == u'\r' || c == u'\n' || c == u'\0'; }) -
                          text.begin();
    m_linkHandler(text.left(end));
}

void ChatTextView::OpenUrl(const QString& drawn)
{
    if (m_urlHandler) m_urlHandler(QString::fromStdU16String(render::UrlTarget(drawn.toStdU16String())));
}

void ChatTextView::SetLinkHandler(std::function<void(const QString&)> handler)
{
    m_linkHandler = std::move(handler);
}

void ChatTextView::SetUrlHandler(std::function<void(const QString&)> handler)
{
    m_urlHandler = std::move(handler);
}

void ChatTextView::SetWordMenuHandler(std::function<bool(const QString&, QPoint)> handler)
{
    m_wordMenuHandler = std::move(handler);
}

void ChatTextView::SetThemeSource(std::function<bool()> isDark)
{
    m_isDark = std::move(isDark);
}

void ChatTextView::SetLetterSize(int pixels)
{
    pixels = std::clamp(pixels, kMinLetterSize, kMaxLetterSize);
    if (pixels == m_letterSize) {
        return;
    }
    m_letterSize = pixels;
    m_timeColumnWidth.reset();
    m_drawnTimes.clear();
    RecountNickWidth();
    m_cache.Clear();
    m_contentHeight.reset();
    FollowIfAtEnd();
    LayoutChanged();
}

bool ChatTextView::IsDark() const
{
    return m_isDark ? m_isDark() : false;
}

QFont ChatTextView::ChatFont() const
{
    QFont chatFont = font();
    chatFont.setPixelSize(m_letterSize);
    return chatFont;
}

}  // namespace parlix::render_qt
