// The chat area: a scrolling view of display lines that lays out and paints only what is visible.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QStaticText>
#include <QString>

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/protocol/case_mapping.h"
#include "engine/store/line_store.h"
#include "render/line_element.h"
#include "render/line_runs.h"
#include "render/quiet_events.h"
#include "render/qt/layout_cache.h"
#include "render/qt/time_text.h"

class QMenu;
class QPainter;

namespace parlix::render_qt {

class LineAnnouncer;

// Shows the lines of a window's own store (ShowLines), or lines of its own (AppendLine,
// ReplaceLines: the topic bar, scripts), and draws each as one paragraph that wraps at the view's
// width. A line's text is read from the store when it is laid out, searched or copied; the view
// keeps layouts, never text. Received text is only ever drawn as styled plain text. The view
// follows the newest line until the user scrolls up, and stays where it is while lines arrive
// after that; scrolling back to the end follows again.
//
// The scroll bar counts lines, not pixels: its value is the index of the top line and its
// maximum is the top line of the last page, so 100,000 lines never need laying out at once.
class ChatTextView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit ChatTextView(QWidget* parent = nullptr);
    ~ChatTextView() override;

    // The calls of the engine's chat view, one to one (ScrollToEnd included).
    // Shows lines [0, count) of a window's store, every line upright; the view shows the end.
    void ShowLines(std::shared_ptr<const engine::LineStore> lines, std::size_t count);
    // Line line of the shown store is drawn too; style is the start-italic flag (1 = italic).
    // After ReplaceLines took the place of the store's lines, the line is appended to those.
    void LineAdded(std::size_t line, int style);
    // The shown store dropped its oldest count lines (a scrollback limit): every line index the
    // view keeps (scroll position, selection, find marks, drawn styles) moves down by count, and
    // what named a dropped line goes. Emits OldestLinesDropped so that those holding indices follow.
    void LinesDropped(std::size_t count);
    // Line line of the shown store changed its state: a message of ours waiting for the server
    // is drawn faded, one the server refused on a red band; the line is painted again.
    void LineStateChanged(std::size_t line);

    // Lines of the view's own. Times are milliseconds since 1970-01-01 00:00 UTC, shown to the
    // second.
    // Draws one more line at the end; style is the start-italic flag (1 = italic). A marked line
    // (it names the user) stands on a tinted band with an accent at its left edge. The lines of a
    // shown store stay, copied into the view's own.
    void AppendLine(std::string_view utf8Line, int style, std::optional<std::int64_t> time = std::nullopt,
                    bool marked = false);
    // Replaces every line (trailing CR and LF removed); the new lines start upright and the view
    // shows the end. times[i] is the time of line i and marks[i] its mark; lines beyond the times
    // given have none, lines beyond the marks given are not marked.
    void ReplaceLines(const std::vector<std::string_view>& utf8Lines, const std::vector<std::int64_t>& times = {},
                      const std::vector<bool>& marks = {});
    bool IsLineMarked(std::size_t line) const { return Lines().Marked(line); }
    void ScrollToEnd();
    void ScrollToTop();
    // Scrolls so that line stands a few lines below the top of the view (the find bar's and the
    // search results' target); the view stops following the end.
    void ShowLine(std::size_t line);
    // Highlights every match of query (plain text, letter case ignored) in the lines drawn, and
    // the line current more strongly; an empty query takes every mark away.
    void SetFindMarks(const QString& query, std::optional<std::size_t> current);
    const QString& FindQuery() const { return m_findQuery; }
    std::optional<std::size_t> FindCurrentLine() const { return m_findCurrent; }
    // The tint behind a match: light or dark theme, on the current line or another.
    static QColor FindMarkColour(bool dark, bool current);
    // Scrolls by pages (negative: back), as PgUp and PgDown do.
    void ScrollPage(int pages);

    // The same operations with the chat-area names of the renderer.
    void RenderLine(QStringView line, int startItalic);
    // text is a window's stored lines, each ending in CR LF.
    void RebuildChatArea(std::string_view utf8Text);
    // Every line as text with opening formatting codes, LF after each, against the theme of now.
    std::string ExportFormattedText() const;
    // Passes a channel link's whole text to the link handler, cut at a CR, LF or NUL.
    void ActivateLink(const QString& text);
    // Passes what an address link reaches (render::UrlTarget) to the address handler.
    void OpenUrl(const QString& drawn);

    // A channel link joins on a double click or from its menu, never on a single click: a click
    // that only meant to place the caret must not join anything. An address opens on a click.
    void SetLinkHandler(std::function<void(const QString&)> handler);
    void SetUrlHandler(std::function<void(const QString&)> handler);
    // Asked on a right click on a word outside links, with the word and the click's screen
    // position; true when it showed a menu of its own (a nick's), so the view shows none.
    void SetWordMenuHandler(std::function<bool(const QString& word, QPoint globalPosition)> handler);
    // The link the pointer is over, underlined while it is there: its line and drawn range.
    std::optional<std::pair<std::size_t, std::pair<int, int>>> HoveredLink() const;
    // Asked each time lines are drawn; lines already drawn keep their colours until redrawn.
    void SetThemeSource(std::function<bool()> isDark);
    // The column left of every line that shows when it happened, dimmed, in format (a number of
    // time_text.h). Hidden until set; a line without a time leaves its place blank. Wrapped
    // lines stay to the right of the column.
    void SetTimeColumn(bool shown, int format);
    bool IsTimeColumnShown() const { return m_timeShown; }
    // The time text drawn for a line: empty when the column is hidden or the line has no time.
    QString TimeTextOf(std::size_t line) const;
    // Where a visible line's time is drawn, in viewport coordinates, when it has one drawn.
    std::optional<QRect> TimeRect(std::size_t line) const;
    // The nick column between the time column and the text: each message's nick right-aligned
    // in a column of its own and the marker of an action or event line ("*", "→"), so every
    // line's text starts at the same place. Its width follows the longest nick of the recent
    // lines, up to a limit; a longer nick is cut with "…" and shown whole on hover. Copies, the
    // export and searches still see the line as stored ("<alice> hi"). Off until set.
    void SetNickColumn(bool shown);
    bool IsNickColumnShown() const { return m_nickColumn; }
    // Nicks drawn in their colours (render/nick_colour.h), ownNick in its own; off: the line's.
    void SetNickColours(bool on, std::u16string ownNick, engine::CaseMapping mapping);
    // The column's text and colour for a line; empty when it has none.
    QString NickColumnTextOf(std::size_t line) const;
    std::optional<QColor> NickColourOf(std::size_t line) const;
    qreal NickColumnWidth() const;
    // The whole column text (a nick however long) at a viewport point in the column, as its
    // tooltip shows it; empty elsewhere.
    QString NickColumnTextAt(QPoint point) const;
    // How joins, parts, quits and nick changes show (render/quiet_events.h): every one, a run of
    // them as one line in place of its last, or only those of people who spoke in the minutes
    // before the line. Hidden lines take no room but stay in copies, the export and searches.
    void SetQuietJoins(render::QuietJoins mode, int minutes, render::CondenseWords words);
    // The drawn text of a line is nothing when hidden; NickColumnTextOf gives its column.
    bool IsLineHidden(std::size_t line) const;

    // The unread marker: a thin line above line, the first the user has not seen (a property of
    // the window that the page keeps and hands in); none, or one at the end, draws nothing.
    void SetReadMarker(std::optional<std::size_t> line);
    std::optional<std::size_t> ReadMarker() const { return m_readMarker; }
    // Scrolls so that the marker stands near the top; false when there is no marker to go to.
    bool ShowReadMarker();
    // Pixel size of the chat text (the page's letter size); kept within 4 to 400.
    void SetLetterSize(int pixels);
    int LetterSize() const { return m_letterSize; }

    // What a screen reader is given of a line: "[time] <nick> text" (the time only when the line
    // has one), the line as copied rather than as the columns draw it. bodyStart is where the
    // drawn text right of the nick column starts in it, so selection offsets can be mapped.
    struct ReadLine {
        std::size_t line = 0;
        QString text;
        int bodyStart = 0;
    };
    ReadLine ReadingOf(std::size_t line) const;
    // The lines on screen now, oldest first, without those the quiet-joins mode hides.
    std::vector<ReadLine> ShownForReading() const;
    // The selection as (line, offset in the drawn text) from and to, ordered; none when empty.
    std::optional<std::pair<std::pair<std::size_t, int>, std::pair<std::size_t, int>>> SelectionBounds() const;

    bool HasSelection() const;
    // The selected text as plain text, lines joined by LF.
    QString SelectedText() const;
    void SelectAll();
    void ClearSelection();
    // Puts the selected text on the clipboard; nothing happens without a selection.
    void Copy() const;
    // The menu the view shows on a right click: Copy and Select All, after Open link and Copy link
    // address on an address, after Join and Copy on a channel. The caller owns it.
    QMenu* CreateContextMenu(QWidget* parent, QPoint point = QPoint(-1, -1));

    // A store cleared while shown shows nothing until it is shown again.
    std::size_t LineCount() const { return std::min(m_count, Lines().Size()); }
    // A line as stored: UTF-8 with its formatting codes, to be read at once (the store may move
    // its text when it changes).
    std::string_view StoredText(std::size_t line) const { return Lines().TextUtf8(line); }
    // The newest line drawn, wholly or in part; none while there are no lines.
    std::optional<std::size_t> BottomLine() const;
    bool IsFollowingEnd() const { return m_follow; }
    // Where a line is drawn, in viewport coordinates, when any part of it is visible.
    std::optional<QRect> LineRect(std::size_t line) const;
    // The box of one character of a visible line, in viewport coordinates.
    std::optional<QRect> CharacterRect(std::size_t line, int position) const;
    // Height that all lines need at this viewport width. Lays out every line afresh (the answer
    // for the last width asked is kept), so it is meant for short contents such as the topic bar.
    int ContentHeight(int viewportWidth) const;

signals:
    // A line was added at the end (LineAdded, AppendLine, RenderLine); line is its index.
    void LineAppended(std::size_t line);
    // Every line was replaced (ShowLines, ReplaceLines, RebuildChatArea).
    void LinesReplaced();
    // The oldest count lines of the shown store are gone; line i is now line i - count.
    void OldestLinesDropped(std::size_t count);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    static constexpr int kPadding = 4;          // left and right of the text
    static constexpr int kVerticalPadding = 2;  // above the first and below the last line

    struct TextPosition {
        std::size_t line = 0;
        int offset = 0;
        friend auto operator<=>(const TextPosition&, const TextPosition&) = default;
    };
    struct PlacedLine {
        std::size_t line;
        qreal top;  // viewport coordinates
        qreal height;
    };
    struct LinkHit {
        std::size_t line;
        int start;
        int length;
        QString text;
        bool url;
    };

    const engine::LineStore& Lines() const { return m_ownLines ? m_own : *m_shown; }
    // Keeps what a line was drawn with that the store does not hold.
    void NoteDrawn(std::size_t line, int style);
    // Starts drawing the lines given now: from the end, upright, in the theme of now.
    void Refilled();
    // Stores a line in the view's own lines.
    void StoreOwn(std::string_view utf8, std::int64_t time, bool marked);
    bool StartsItalic(std::size_t line) const;

    bool IsDark() const;
    QFont ChatFont() const;
    // A right-to-left interface mirrors the view: the time column stands at the right edge, the
    // nick column left of it and the lines, aligned right, left of that.
    bool Mirrored() const { return layoutDirection() == Qt::RightToLeft; }
    // Where the text of every line starts: right of the padding and the time and nick columns,
    // or at the left padding when mirrored.
    qreal TextLeft() const;
    // Where a time of the given width is drawn, and where the nick column starts.
    qreal TimeLeft(qreal timeWidth) const;
    qreal NickColumnLeft() const;
    // Where the separator of the nick column is drawn (a line one pixel wide).
    qreal SeparatorLeft() const;
    qreal TimeColumnWidth() const;
    // A line's time ready to draw; null when the column is hidden or the line has no time.
    const QStaticText* DrawnTimeOf(std::size_t line) const;
    qreal TextWidth() const;
    qreal PageHeight() const;
    qreal LineStep() const;
    const ParagraphLayout& LayoutOf(std::size_t line) const;
    qreal HeightOf(std::size_t line) const;
    std::vector<render::LineElement> ElementsOf(std::size_t line) const;
    // The elements right of the nick column, nicks coloured, and the head the column draws.
    // Left-to-right runs inside right-to-left text are isolated (render/bidi_isolation.h).
    std::vector<render::LineElement> BodyOf(std::size_t line, ParagraphLayout::Head* head = nullptr) const;
    std::vector<render::LineElement> NickBodyOf(std::size_t line, ParagraphLayout::Head* head) const;
    // Widens the nick column for the nick of a stored line (a message's), up to the limit.
    void NoteNickWidth(std::size_t line) const;
    // Notes the nicks of the newest lines added since the last call. Lines are only counted
    // when a layout needs the column's width, so a flood costs no measuring per line.
    void CatchUpNickWidth() const;
    void RecountNickWidth();
    void PaintNickColumn(QPainter& painter, const ParagraphLayout& layout, qreal top) const;
    // The column text of a head ready to draw in font, cut to the column's width.
    const QStaticText& DrawnNick(const ParagraphLayout::Head& head, const QFont& font) const;
    // The nick column's head of the line at a point in the column, or null.
    const ParagraphLayout::Head* HeadAt(QPoint point) const;
    // What the quiet-joins mode draws in place of a line, when it changes it.
    std::optional<std::vector<render::LineElement>> QuietBodyOf(std::size_t line, ParagraphLayout::Head& head) const;
    bool SpokeWithin(std::size_t line, std::string_view nick) const;
    // A new line may end the run of events that the line before it closed.
    void NoteQuietAppend(std::size_t line);
    // The drawn text of a line (see BuildDrawnText), the positions of selections.
    QString TextOf(std::size_t line) const;
    // Tints every match of the find query in a drawn paragraph whose top left is origin.
    void PaintFindMarks(QPainter& painter, const ParagraphLayout& layout, QPointF origin, bool current) const;

    std::vector<PlacedLine> PlaceFromTop() const;
    std::vector<PlacedLine> PlaceFromEnd() const;
    std::vector<PlacedLine> Place() const;
    // Leaves the end-following mode by pinning the current top line and its offset.
    void PinTop();
    // Returns to following when the content from the pinned top no longer fills the view.
    void FollowIfAtEnd();
    void ScrollByPixels(qreal dy);
    void LayoutChanged();
    void ScheduleSync();
    void ScheduleAppendRepaint();
    void SyncScrollBar();

    TextPosition PositionAt(QPoint point) const;
    std::optional<LinkHit> LinkAt(QPoint point) const;
    void SetHover(std::optional<LinkHit> link);
    // The word under a point, without the brackets and status signs around a nick ("<@bob>").
    QString WordAt(QPoint point) const;
    void AddLinkEntries(QMenu* menu, const LinkHit& link);
    std::pair<TextPosition, TextPosition> OrderedSelection() const;
    void ExtendSelectionTo(QPoint point);
    void UpdateAutoScroll(QPoint point);
    void AutoScrollStep();

    std::shared_ptr<const engine::LineStore> m_shown;  // the store of the window shown
    engine::LineStore m_own;
    bool m_ownLines = true;  // the view draws m_own, not m_shown
    std::size_t m_count = 0;  // lines drawn
    // What a line was drawn with, since the view was last filled: lines keep the colours of the
    // theme they were drawn in; lines filled in start upright, those added may start italic.
    render::LineRuns m_dark;
    std::vector<std::size_t> m_italicLines;  // sorted
    render::LineRuns m_timed{true};  // own lines given without a time show none
    mutable LayoutCache m_cache;
    mutable qreal m_cacheWidth = -1;  // the width the cached layouts were made for
    mutable std::optional<std::pair<int, int>> m_contentHeight;  // viewport width and ContentHeight
    std::function<void(const QString&)> m_linkHandler;
    std::function<void(const QString&)> m_urlHandler;
    std::function<bool(const QString&, QPoint)> m_wordMenuHandler;
    std::optional<LinkHit> m_hover;
    std::function<bool()> m_isDark;
    int m_letterSize = 14;
    bool m_nickColumn = false;
    // Widest nick seen since the lines were filled, within the limit; lines from m_nickNotedEnd
    // on are not counted yet (see CatchUpNickWidth).
    mutable qreal m_nickWidth = 0;
    mutable std::size_t m_nickNotedEnd = 0;
    // The column's limit and the width of its event markers, for the font of now.
    qreal m_nickLimit = 0;
    qreal m_nickMarkerWidth = 0;
    // Nicks already measured since then: a channel's lines come from few nicks.
    struct NickHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view nick) const { return std::hash<std::string_view>{}(nick); }
    };
    mutable std::unordered_map<std::string, qreal, NickHash, std::equal_to<>> m_nickWidths;
    // Column texts ready to draw for the font and width of now. See DrawnNick.
    mutable std::unordered_map<QString, QStaticText> m_drawnNicks;
    render::QuietJoins m_quiet = render::QuietJoins::ShowAll;
    int m_quietMinutes = 10;
    render::CondenseWords m_condenseWords;
    std::optional<std::size_t> m_readMarker;
    bool m_nickColours = false;
    std::u16string m_ownNick;
    engine::CaseMapping m_caseMapping = engine::CaseMapping::Rfc1459;
    bool m_timeShown = false;
    int m_timeFormat = 0;
    mutable std::optional<qreal> m_timeColumnWidth;  // for the font and format of now
    mutable LineTimeFormatter m_timeFormatter;
    // Times ready to draw, by minute (by second when seconds are shown): a screenful of lines
    // needs few of them, and repaints find them ready. See DrawnTimeOf.
    mutable std::unordered_map<std::int64_t, QStaticText> m_drawnTimes;

    QString m_findQuery;
    std::optional<std::size_t> m_findCurrent;

    bool m_follow = true;
    std::size_t m_topLine = 0;
    qreal m_topOffset = 0;  // pixels of the top line hidden above the view
    bool m_syncPending = false;  // the scroll bar does not match the lines yet
    bool m_syncQueued = false;
    bool m_syncingBar = false;

    std::optional<TextPosition> m_anchor;
    std::optional<TextPosition> m_cursor;
    bool m_selecting = false;
    QPoint m_pressPoint;
    QPoint m_lastMousePoint;
    std::optional<LinkHit> m_pressLink;
    QBasicTimer m_autoScroll;
    QBasicTimer m_appendRepaint;
    std::size_t m_appendedSinceRepaint = 0;  // lines appended since the last append repaint
    bool m_floodPace = false;                // the last append repaint came in a flood
    LineAnnouncer* m_announcer = nullptr;    // a child of the view
};

}  // namespace parlix::render_qt
