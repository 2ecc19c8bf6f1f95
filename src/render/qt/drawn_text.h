// What of a parsed display line is drawn: its line breaks, hidden control characters, cut lines.
#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <cstddef>
#include <vector>

#include "render/line_element.h"

namespace parlix::render_qt {

// Ends a drawn line: QTextLayout breaks after U+2028. It stands for a rule or for a line feed.
inline constexpr QChar kLineMark = QChar::LineSeparator;
// Drawn in place of the part of a line that is not shown.
inline constexpr QStringView kCutMark = u" \u2026";
// A zero-width space: a place where wrapping may break a long run without blanks.
inline constexpr QChar kBreakFiller = QChar(0x200B);

// A character of a parsed line: an element and an offset in its text.
struct SourcePosition {
    std::size_t element = 0;
    std::size_t offset = 0;
    friend auto operator<=>(const SourcePosition&, const SourcePosition&) = default;
};

// What one paragraph may cost. Laying out is roughly linear in the drawn characters, so these
// bound the time and memory of a line however long it is.
struct DrawLimits {
    // Characters of one drawn line (between two line breaks); the rest of it is cut.
    qsizetype lineLength = 8000;
    // Characters of the whole paragraph; everything after them is cut.
    qsizetype totalLength = 256 * 1024;
    // Inserts break fillers into long runs without blanks.
    bool breakFillers = true;
};

struct DrawnText {
    // Characters taken from one element; a cut mark is a piece in the style of the element it cuts.
    struct Piece {
        qsizetype start;
        qsizetype length;
        std::size_t element;
        bool link;  // part of a channel or address link (never a cut mark)
    };
    // A cut mark at start and the source characters [from, to) it stands for.
    struct Cut {
        qsizetype start;
        SourcePosition from;
        SourcePosition to;
    };

    QString text;
    std::vector<Piece> pieces;
    std::vector<qsizetype> rules;    // line marks that stand for a rule, ascending
    std::vector<qsizetype> fillers;  // inserted break fillers, ascending; they are no text of the line
    std::vector<Cut> cuts;           // ascending
};

// The drawn form of a parsed line:
//   - a rule is a line mark; a line feed is a line mark too, except directly after a rule, which
//     already ends its line ("\x15\x02\r\nnext" draws the rule and then "next" below it);
//   - CR and the other C0 control characters except tab are not drawn (the stored line keeps
//     them for the export); they would show as boxes;
//   - a drawn line longer than limits.lineLength shows its start and the cut mark, and the
//     paragraph stops with the cut mark at limits.totalLength; a cut never splits a character;
//   - in a long run without blanks a break filler follows every few characters, because wrapping
//     such a run costs QTextLayout time that grows with the square of its length.
DrawnText BuildDrawnText(const std::vector<render::LineElement>& elements, const DrawLimits& limits = {});

// The text a selection [from, to) of drawn copies: line marks become LF, break fillers vanish and
// a cut mark that the selection touches gives the whole text it hides.
QString CopiedText(const std::vector<render::LineElement>& elements, const DrawnText& drawn, qsizetype from,
                   qsizetype to);

}  // namespace parlix::render_qt
