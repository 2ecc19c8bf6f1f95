// One display line laid out for drawing: styled runs, channel links and rules in a QTextLayout.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTextLayout>

#include <optional>
#include <utility>
#include <vector>

#include "render/line_element.h"

class QPainter;

namespace parlix::render_qt {

class ParagraphLayout {
public:
    // A rule takes a band of this height: 1 pixel of line and a margin of 2 above and below.
    static constexpr qreal kRuleBand = 5.0;

    // Lays out the drawn form of the elements (BuildDrawnText) wrapped at width. font gives family
    // and size; runs only change weight, slant, underline and colour. Positions in Text() are
    // those of the drawn text, for drawing, hit tests and copying alike.
    // Mirrored (a right-to-left interface): each laid-out line stands against the right edge.
    ParagraphLayout(const std::vector<render::LineElement>& elements, const QFont& font, qreal width,
                    bool mirrored = false);
    ParagraphLayout(const ParagraphLayout&) = delete;
    ParagraphLayout& operator=(const ParagraphLayout&) = delete;

    qreal Height() const { return m_height; }

    // What the chat's nick column draws for this line (a nick or an event marker) and what a copy
    // of the whole line puts before Text() ("<alice> "); empty when the line is drawn whole.
    struct Head {
        QString column;
        QString copied;
        QColor colour;
        bool bold = false;
        bool hidden = false;  // a quiet event line (render/quiet_events.h) that takes no room
    };
    const Head& LineHead() const { return m_head; }
    void SetHead(Head head) { m_head = std::move(head); }
    const QString& Text() const { return m_text; }

    // Draws with its top left corner at origin; [selectionStart, selectionEnd) is highlighted and
    // [underlineStart, underlineEnd) underlined (the link under the pointer).
    void Draw(QPainter& painter, QPointF origin, int selectionStart, int selectionEnd, const QPalette& palette,
              int underlineStart = 0, int underlineEnd = 0) const;

    // The text position (between characters) nearest to a point relative to the paragraph.
    int CursorAt(QPointF point) const;
    struct LinkSpot {
        int start = 0;   // where it starts in Text()
        int length = 0;  // drawn characters
        QString text;    // the whole token as received (a channel) or the address as drawn
        bool url = false;
    };
    // The link under the point (a point on no character gives none).
    std::optional<LinkSpot> LinkAt(QPointF point) const;
    // The box of the character at position, relative to the paragraph.
    std::optional<QRectF> CharacterRect(int position) const;
    // The boxes that the characters [start, end) take, one per laid-out line they reach,
    // relative to the paragraph.
    std::vector<QRectF> RangeRects(int start, int end) const;
    // The word around position as [start, end), for double-click selection.
    std::pair<int, int> WordAt(int position) const;

private:
    void Build(const std::vector<render::LineElement>& elements, const QFont& font, bool mirrored);
    void Lay(qreal width);
    bool IsRuleMark(int position) const;
    // The laid-out line (index into QTextLayout) that owns the vertical position y.
    std::optional<int> LineAtY(qreal y, bool nearest) const;

    Head m_head;
    QString m_text;  // shares its data with the layout's copy
    QTextLayout m_layout;
    std::vector<LinkSpot> m_links;
    std::vector<qsizetype> m_rules;  // positions of the line marks that stand for rules
    std::vector<qreal> m_ruleTops;
    std::vector<int> m_shownLines;  // lines that take space; rule-only and trailing empty lines do not
    qreal m_width = 0;
    qreal m_height = 0;
};

}  // namespace parlix::render_qt
