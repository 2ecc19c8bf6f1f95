// The chat area: a scrolling view of display lines that lays out and paints only what is visible.
#include "render/qt/chat_text_view.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

#include "engine/utf_text.h"
#include "render/display_line_parser.h"
#include "render/formatted_text_export.h"
#include "render/qt/drawn_text.h"
#include "render/stored_text_lines.h"

namespace parlix::render_qt {
namespace {

// Some screens' worth of paragraphs; a paragraph of a chat line takes a few kilobytes. Long
// paragraphs count by their characters, so that a run of very long lines cannot fill the memory.
constexpr std::size_t kCachedLayouts = 1024;
constexpr std::size_t kCachedCharacters = 2 * 1024 * 1024;
constexpr int kMinLetterSize = 4;
constexpr int kMaxLetterSize = 400;
// Lines that arrive in a burst are drawn together, at most about 60 times a second, so that a
// flood of lines costs copying bytes rather than one paint per line.
constexpr int kAppendRepaintMs = 16;
// The space between a time and its line, in parts of the letter size.
constexpr qreal kTimeGap = 0.6;
// How much of the text colour a time takes, the rest being the background's, so times recede.
constexpr qreal kTimeTextWeight = 0.55;
// Marked lines: an amber accent, and a band of it faint enough over the base colour that text of
// either theme stays as readable as on the base itself.
const QColor kMarkAccent(0xE0, 0x9A, 0x2B);
constexpr qreal kMarkBandWeight = 0.2;
constexpr qreal kMarkAccentWidth = 3;
// Enough drawn times for a few screens of lines with distinct times.
constexpr std::size_t kCachedTimes = 256;

QColor Blend(const QColor& front, const QColor& back, qreal weight)
{
    return QColor::fromRgbF(static_cast<float>(front.redF() * weight + back.redF() * (1 - weight)),
                            static_cast<float>(front.greenF() * weight + back.greenF() * (1 - weight)),
                            static_cast<float>(front.blueF() * weight + back.blueF() * (1 - weight)));
}

}  // namespace

ChatTextView::ChatTextView(QWidget* parent) : QAbstractScrollArea(parent), m_cache(kCachedLayouts, kCachedCharacters)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::IBeamCursor);
    SyncScrollBar();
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
    emit LineAppended(line);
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
}

bool ChatTextView::StartsItalic(std::size_t line) const
{
    return std::binary_search(m_italicLines.begin(), m_italicLines.end(), line);
}

void ChatTextView::Refilled()
{
    m_dark.Reset(IsDark());
    m_italicLines.clear();
    m_cache.Clear();
    m_contentHeight.reset();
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

void ChatTextView::SetLinkHandler(std::function<void(const QString&)> handler)
{
    m_linkHandler = std::move(handler);
}

void ChatTextView::SetThemeSource(std::function<bool()> isDark)
{
    m_isDark = std::move(isDark);
}

void ChatTextView::SetTimeColumn(bool shown, int format)
{
    if (shown == m_timeShown && format == m_timeFormat) {
        return;
    }
    m_timeShown = shown;
    m_timeFormat = format;
    m_timeColumnWidth.reset();
    m_drawnTimes.clear();
    m_contentHeight.reset();
    FollowIfAtEnd();
    LayoutChanged();
}

const QStaticText* ChatTextView::DrawnTimeOf(std::size_t line) const
{
    const std::optional<std::int64_t> time =
        line < LineCount() && m_timed.At(line) ? std::optional(Lines().Time(line)) : std::nullopt;
    if (!m_timeShown || !time) {
        return nullptr;
    }
    // The time zones in use differ from UTC by whole minutes, so one minute of UTC is one
    // minute shown.
    const std::int64_t key = m_timeFormat == 1 ? *time / 1000 : *time / 60'000;
    auto found = m_drawnTimes.find(key);
    if (found == m_drawnTimes.end()) {
        if (m_drawnTimes.size() >= kCachedTimes) {
            m_drawnTimes.clear();
        }
        QStaticText text(m_timeFormatter.Format(*time, m_timeFormat));
        text.setTextFormat(Qt::PlainText);
        text.prepare(QTransform(), ChatFont());
        found = m_drawnTimes.emplace(key, std::move(text)).first;
    }
    return &found->second;
}

QString ChatTextView::TimeTextOf(std::size_t line) const
{
    const QStaticText* time = DrawnTimeOf(line);
    return time ? time->text() : QString();
}

std::optional<QRect> ChatTextView::TimeRect(std::size_t line) const
{
    const std::optional<QRect> lineRect = LineRect(line);
    const QStaticText* time = DrawnTimeOf(line);
    if (!lineRect || !time) {
        return std::nullopt;
    }
    return QRectF(QPointF(kPadding, lineRect->top()), time->size()).toAlignedRect();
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

qreal ChatTextView::TimeColumnWidth() const
{
    if (!m_timeShown) {
        return 0;
    }
    if (!m_timeColumnWidth) {
        // Whole pixels, so the text of every line starts on the same pixel column.
        m_timeColumnWidth = std::ceil(WidestTimeWidth(ChatFont(), m_timeFormat) + kTimeGap * m_letterSize);
    }
    return *m_timeColumnWidth;
}

qreal ChatTextView::TextLeft() const
{
    return kPadding + TimeColumnWidth();
}

qreal ChatTextView::TextWidth() const
{
    return std::max<qreal>(1, viewport()->width() - 2 * kPadding - TimeColumnWidth());
}

qreal ChatTextView::PageHeight() const
{
    return std::max(1, viewport()->height() - 2 * kVerticalPadding);
}

qreal ChatTextView::LineStep() const
{
    return QFontMetricsF(ChatFont()).lineSpacing();
}

const ParagraphLayout& ChatTextView::LayoutOf(std::size_t line) const
{
    const qreal width = TextWidth();
    if (width != m_cacheWidth) {
        m_cache.Clear();
        m_cacheWidth = width;
    }
    if (const ParagraphLayout* found = m_cache.Find(line)) {
        return *found;
    }
    auto layout = std::make_unique<ParagraphLayout>(ElementsOf(line), ChatFont(), width);
    return m_cache.Insert(line, std::move(layout));
}

qreal ChatTextView::HeightOf(std::size_t line) const
{
    return LayoutOf(line).Height();
}

std::vector<render::LineElement> ChatTextView::ElementsOf(std::size_t line) const
{
    return render::ParseDisplayLine(Lines().TextUtf8(line), StartsItalic(line) ? 1 : 0, m_dark.At(line));
}

QString ChatTextView::TextOf(std::size_t line) const
{
    if (const ParagraphLayout* found = m_cache.Find(line)) {
        return found->Text();
    }
    return BuildDrawnText(ElementsOf(line)).text;
}

// Layouts ask for the height of the topic bar several times per pass (size hints, height for
// width), always for one of a few widths, so the last answer is kept until the content changes.
int ChatTextView::ContentHeight(int viewportWidth) const
{
    if (m_contentHeight && m_contentHeight->first == viewportWidth) {
        return m_contentHeight->second;
    }
    const qreal width = std::max<qreal>(1, viewportWidth - 2 * kPadding - TimeColumnWidth());
    qreal height = 2 * kVerticalPadding;
    for (std::size_t i = 0; i < LineCount(); ++i) {
        height += ParagraphLayout(ElementsOf(i), ChatFont(), width).Height();
    }
    const int rounded = static_cast<int>(std::ceil(height));
    m_contentHeight = std::pair(viewportWidth, rounded);
    return rounded;
}

// ---- placement and scrolling --------------------------------------------------------------

std::vector<ChatTextView::PlacedLine> ChatTextView::PlaceFromTop() const
{
    std::vector<PlacedLine> placed;
    const qreal bottom = kVerticalPadding + PageHeight();
    qreal y = kVerticalPadding - m_topOffset;
    for (std::size_t i = m_topLine; i < LineCount() && y < bottom; ++i) {
        const qreal height = HeightOf(i);
        placed.push_back(PlacedLine{i, y, height});
        y += height;
    }
    return placed;
}

// The last line sits at the bottom and lines are added upwards until the view is full. When
// all lines together are shorter than the view they start at the top instead.
std::vector<ChatTextView::PlacedLine> ChatTextView::PlaceFromEnd() const
{
    std::vector<PlacedLine> placed;
    const qreal top = kVerticalPadding;
    qreal y = kVerticalPadding + PageHeight();
    for (std::size_t i = LineCount(); i > 0 && y > top;) {
        --i;
        const qreal height = HeightOf(i);
        y -= height;
        placed.push_back(PlacedLine{i, y, height});
    }
    std::reverse(placed.begin(), placed.end());
    if (y > top) {
        for (PlacedLine& line : placed) {
            line.top -= y - top;
        }
    }
    return placed;
}

std::vector<ChatTextView::PlacedLine> ChatTextView::Place() const
{
    return m_follow ? PlaceFromEnd() : PlaceFromTop();
}

void ChatTextView::PinTop()
{
    if (!m_follow) {
        return;
    }
    const std::vector<PlacedLine> placed = PlaceFromEnd();
    m_follow = false;
    m_topLine = placed.empty() ? 0 : placed.front().line;
    m_topOffset = placed.empty() ? 0 : std::max<qreal>(0, kVerticalPadding - placed.front().top);
}

void ChatTextView::FollowIfAtEnd()
{
    if (m_follow) {
        return;
    }
    if (m_topLine >= LineCount()) {
        m_follow = true;
        return;
    }
    m_topOffset = std::min(m_topOffset, std::max<qreal>(0, HeightOf(m_topLine) - 1));
    const std::vector<PlacedLine> placed = PlaceFromTop();
    const PlacedLine& last = placed.back();
    if (last.line + 1 == LineCount() && last.top + last.height <= kVerticalPadding + PageHeight()) {
        m_follow = true;
    }
}

void ChatTextView::ScrollByPixels(qreal dy)
{
    if (LineCount() == 0 || dy == 0) {
        return;
    }
    PinTop();
    m_topOffset += dy;
    while (m_topOffset < 0 && m_topLine > 0) {
        --m_topLine;
        m_topOffset += HeightOf(m_topLine);
    }
    m_topOffset = std::max<qreal>(0, m_topOffset);
    while (m_topLine + 1 < LineCount() && m_topOffset >= HeightOf(m_topLine)) {
        m_topOffset -= HeightOf(m_topLine);
        ++m_topLine;
    }
    FollowIfAtEnd();
    SyncScrollBar();
    viewport()->update();
}

void ChatTextView::ScrollToEnd()
{
    m_follow = true;
    LayoutChanged();
}

void ChatTextView::ScrollToTop()
{
    m_follow = false;
    m_topLine = 0;
    m_topOffset = 0;
    FollowIfAtEnd();
    LayoutChanged();
}

void ChatTextView::ShowLine(std::size_t line)
{
    if (LineCount() == 0) return;
    // A little of what came before stays in view, so the line is read in its context.
    constexpr std::size_t kContextLines = 3;
    line = std::min(line, LineCount() - 1);
    m_follow = false;
    m_topLine = line > kContextLines ? line - kContextLines : 0;
    m_topOffset = 0;
    FollowIfAtEnd();
    LayoutChanged();
}

void ChatTextView::SetFindMarks(const QString& query, std::optional<std::size_t> current)
{
    m_findQuery = query;
    m_findCurrent = query.isEmpty() ? std::nullopt : current;
    viewport()->update();
}

QColor ChatTextView::FindMarkColour(bool dark, bool current)
{
    // Amber tints: the text colour of either theme stays readable on them, and the current
    // line's stand out from the rest.
    if (dark) return current ? QColor(0x9a, 0x5b, 0x00) : QColor(0x63, 0x52, 0x16);
    return current ? QColor(0xff, 0xb3, 0x47) : QColor(0xff, 0xe8, 0x8c);
}

std::optional<std::size_t> ChatTextView::BottomLine() const
{
    const std::vector<PlacedLine> placed = Place();
    if (placed.empty()) return std::nullopt;
    return placed.back().line;
}

void ChatTextView::LayoutChanged()
{
    ScheduleSync();
    viewport()->update();
}

// Lines often arrive in bursts; the scroll bar is brought up to date once per turn of the event
// loop (or at the next paint, whichever comes first) rather than once per line.
void ChatTextView::ScheduleSync()
{
    m_syncPending = true;
    if (m_syncQueued) {
        return;
    }
    m_syncQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_syncQueued = false;
            if (m_syncPending) {
                SyncScrollBar();
            }
        },
        Qt::QueuedConnection);
}

void ChatTextView::ScheduleAppendRepaint()
{
    m_syncPending = true;  // a paint that comes first brings the scroll bar up to date itself
    if (!m_appendRepaint.isActive()) {
        m_appendRepaint.start(kAppendRepaintMs, this);
    }
}

void ChatTextView::SyncScrollBar()
{
    m_syncPending = false;
    const std::vector<PlacedLine> last = PlaceFromEnd();
    const int maxTop = last.empty() ? 0 : static_cast<int>(last.front().line);
    const int shown = static_cast<int>(m_follow ? last.size() : PlaceFromTop().size());
    QScrollBar* bar = verticalScrollBar();
    m_syncingBar = true;
    bar->setRange(0, maxTop);
    bar->setSingleStep(1);
    bar->setPageStep(std::max(1, shown - 1));
    bar->setValue(m_follow ? maxTop : std::min(static_cast<int>(m_topLine), maxTop));
    m_syncingBar = false;
}

// The scroll bar moved by the user: its value is the new top line, and its end is the end.
void ChatTextView::scrollContentsBy(int, int)
{
    if (m_syncingBar) {
        return;
    }
    const QScrollBar* bar = verticalScrollBar();
    m_follow = bar->value() >= bar->maximum();
    if (!m_follow) {
        m_topLine = static_cast<std::size_t>(bar->value());
        m_topOffset = 0;
        FollowIfAtEnd();  // the bar may still count lines that a rebuild has just removed
    }
    viewport()->update();
}

void ChatTextView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    FollowIfAtEnd();
    LayoutChanged();
}

void ChatTextView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        m_timeColumnWidth.reset();
        m_drawnTimes.clear();
        m_cache.Clear();
        m_contentHeight.reset();
        FollowIfAtEnd();
        LayoutChanged();
    }
    QAbstractScrollArea::changeEvent(event);
}

void ChatTextView::paintEvent(QPaintEvent* event)
{
    if (m_syncPending) {
        SyncScrollBar();
    }
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    const bool selected = HasSelection();
    const auto [from, to] = OrderedSelection();
    const qreal textLeft = TextLeft();
    const QFont font = ChatFont();
    const QColor timeColour = Blend(palette().color(QPalette::Text), palette().color(QPalette::Base), kTimeTextWeight);
    const QColor markBand = Blend(kMarkAccent, palette().color(QPalette::Base), kMarkBandWeight);
    for (const PlacedLine& placed : Place()) {
        if (placed.top > dirty.bottom() + 1 || placed.top + placed.height < dirty.top()) {
            continue;
        }
        if (Lines().Marked(placed.line)) {
            const QRectF band(0, placed.top, viewport()->width(), placed.height);
            painter.fillRect(band, markBand);
            painter.fillRect(QRectF(band.topLeft(), QSizeF(kMarkAccentWidth, band.height())), kMarkAccent);
        }
        const ParagraphLayout& layout = LayoutOf(placed.line);
        int selectionStart = 0;
        int selectionEnd = 0;
        if (selected && placed.line >= from.line && placed.line <= to.line) {
            selectionStart = placed.line == from.line ? from.offset : 0;
            selectionEnd = placed.line == to.line ? to.offset : static_cast<int>(layout.Text().size());
        }
        if (!m_findQuery.isEmpty()) {
            PaintFindMarks(painter, layout, QPointF(textLeft, placed.top), placed.line == m_findCurrent);
        }
        layout.Draw(painter, QPointF(textLeft, placed.top), selectionStart, selectionEnd, palette());
        // Beside the first row of the line, in the same font, so both share the baseline. Set
        // for each time: drawing the paragraph may leave its own pen and font behind.
        if (const QStaticText* time = DrawnTimeOf(placed.line)) {
            painter.setFont(font);
            painter.setPen(timeColour);
            painter.drawStaticText(QPointF(kPadding, placed.top), *time);
        }
    }
}

// The marks are found in the drawn text, so they fall on what the reader sees, whatever codes
// the stored line holds between the letters.
void ChatTextView::PaintFindMarks(QPainter& painter, const ParagraphLayout& layout, QPointF origin, bool current) const
{
    const QColor colour = FindMarkColour(IsDark(), current);
    const QString& text = layout.Text();
    const qsizetype length = m_findQuery.size();
    for (qsizetype at = text.indexOf(m_findQuery, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(m_findQuery, at + length, Qt::CaseInsensitive)) {
        for (const QRectF& box : layout.RangeRects(static_cast<int>(at), static_cast<int>(at + length))) {
            painter.fillRect(box.translated(origin), colour);
        }
    }
}

// ---- geometry queries ---------------------------------------------------------------------

std::optional<QRect> ChatTextView::LineRect(std::size_t line) const
{
    for (const PlacedLine& placed : Place()) {
        if (placed.line == line) {
            return QRectF(TextLeft(), placed.top, TextWidth(), placed.height).toAlignedRect();
        }
    }
    return std::nullopt;
}

std::optional<QRect> ChatTextView::CharacterRect(std::size_t line, int position) const
{
    const std::optional<QRect> lineRect = LineRect(line);
    if (!lineRect) {
        return std::nullopt;
    }
    const std::optional<QRectF> box = LayoutOf(line).CharacterRect(position);
    if (!box) {
        return std::nullopt;
    }
    return box->translated(TextLeft(), lineRect->top()).toAlignedRect();
}

void ChatTextView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_appendRepaint.timerId()) {
        m_appendRepaint.stop();
        SyncScrollBar();
        if (m_follow) {
            viewport()->update();
        }
    } else if (event->timerId() == m_autoScroll.timerId()) {
        AutoScrollStep();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

}  // namespace parlix::render_qt
