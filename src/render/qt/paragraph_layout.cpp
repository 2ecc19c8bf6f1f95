// One display line laid out for drawing: styled runs, channel links and rules in a QTextLayout.
#include "render/qt/paragraph_layout.h"

#include <QColor>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextCharFormat>

#include <algorithm>

#include "render/palette.h"
#include "render/qt/drawn_text.h"

namespace parlix::render_qt {
namespace {

using render::LineElement;

constexpr qreal kRuleMargin = 2.0;
// A channel name is far shorter; a longer token is passed on cut, as the JOIN it becomes could
// not carry it anyway.
constexpr qsizetype kMaxLinkText = 999;

QColor ToQColor(render::Colour colour)
{
    return QColor(colour.r, colour.g, colour.b);
}

QTextCharFormat FormatOf(const render::TextStyle& style)
{
    QTextCharFormat format;
    format.setFontWeight(style.weight);
    format.setFontItalic(style.italic);
    format.setFontUnderline(style.underline);
    format.setFontStrikeOut(style.strike);
    if (style.monospace) {
        // The family list ends in the generic fixed-pitch family, found on every desktop.
        format.setFontFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
        format.setFontFixedPitch(true);
    }
    format.setForeground(ToQColor(style.colour));
    if (style.background) format.setBackground(ToQColor(*style.background));
    return format;
}

}  // namespace

ParagraphLayout::ParagraphLayout(const std::vector<LineElement>& elements, const QFont& font, qreal width,
                                 bool mirrored)
{
    Build(elements, font, mirrored);
    Lay(width);
}

void ParagraphLayout::Build(const std::vector<LineElement>& elements, const QFont& font, bool mirrored)
{
    DrawnText drawn = BuildDrawnText(elements);
    QList<QTextLayout::FormatRange> formats;
    formats.reserve(static_cast<qsizetype>(drawn.pieces.size()));
    for (const DrawnText::Piece& piece : drawn.pieces) {
        const render::StyledRun& run = elements[piece.element].run;
        const int start = static_cast<int>(piece.start);
        const int length = static_cast<int>(piece.length);
        formats.append(QTextLayout::FormatRange{start, length, FormatOf(run.style)});
        if (piece.link) {
            const auto token = QStringView(run.text.data(), static_cast<qsizetype>(run.text.size()));
            const bool url = elements[piece.element].kind == render::LineElementKind::UrlLink;
            m_links.push_back(LinkSpot{start, length, token.left(kMaxLinkText).toString(), url});
        }
    }
    m_rules = std::move(drawn.rules);
    m_text = std::move(drawn.text);
    m_layout.setText(m_text);
    m_layout.setFont(font);
    m_layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Absolute: the side is the interface's, whatever direction the line's own text takes.
    if (mirrored) option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    m_layout.setTextOption(option);
    m_layout.setCacheEnabled(true);
}

bool ParagraphLayout::IsRuleMark(int position) const
{
    return std::binary_search(m_rules.begin(), m_rules.end(), position);
}

// Lines are stacked top down. A line ending in a rule mark gets the rule's band below it; a line
// that holds nothing but a rule mark (a rule at the start or after another rule) is only the band.
// A line that holds nothing but the mark of a line feed is an empty line of text. The empty line
// QTextLayout adds after a final line mark takes no space.
void ParagraphLayout::Lay(qreal width)
{
    m_width = width;
    const QString& text = m_text;
    qreal y = 0;
    m_layout.beginLayout();
    for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        const int start = line.textStart();
        const int length = line.textLength();
        const bool endsWithRule = length > 0 && IsRuleMark(start + length - 1);
        if (length == 0 && !text.isEmpty()) {
            continue;
        }
        if (!(endsWithRule && length == 1)) {
            m_shownLines.push_back(line.lineNumber());
            y += line.height();
        }
        if (endsWithRule) {
            m_ruleTops.push_back(y);
            y += kRuleBand;
        }
    }
    m_layout.endLayout();
    m_height = y;
}

void ParagraphLayout::Draw(QPainter& painter, QPointF origin, int selectionStart, int selectionEnd,
                           const QPalette& palette, int underlineStart, int underlineEnd) const
{
    QList<QTextLayout::FormatRange> selections;
    if (underlineStart < underlineEnd) {
        QTextCharFormat format;
        format.setFontUnderline(true);
        selections.append(QTextLayout::FormatRange{underlineStart, underlineEnd - underlineStart, format});
    }
    if (selectionStart < selectionEnd) {
        QTextCharFormat format;
        format.setBackground(palette.highlight());
        format.setForeground(palette.highlightedText());
        selections.append(QTextLayout::FormatRange{selectionStart, selectionEnd - selectionStart, format});
    }
    m_layout.draw(&painter, origin, selections);
    const QColor ruleColour = ToQColor(render::kRuleColour);
    for (qreal top : m_ruleTops) {
        painter.fillRect(QRectF(origin.x() + kRuleMargin, origin.y() + top + kRuleMargin,
                                std::max<qreal>(0, m_width - 2 * kRuleMargin), 1.0),
                         ruleColour);
    }
}

std::optional<int> ParagraphLayout::LineAtY(qreal y, bool nearest) const
{
    std::optional<int> found;
    for (int index : m_shownLines) {
        const QTextLine line = m_layout.lineAt(index);
        if (y >= line.y() && y < line.y() + line.height()) {
            return index;
        }
        if (nearest && (line.y() <= y || !found)) {
            found = index;  // the last line above y, or the first line when y is above all
        }
    }
    return found;
}

int ParagraphLayout::CursorAt(QPointF point) const
{
    const std::optional<int> index = LineAtY(point.y(), true);
    if (!index) {
        return 0;
    }
    const QTextLine line = m_layout.lineAt(*index);
    int position = line.xToCursor(point.x());
    // Past the end of a line that ends in a line mark the cursor belongs before the mark.
    const int end = line.textStart() + line.textLength();
    if (position >= end && end > line.textStart() && Text()[end - 1] == kLineMark) {
        position = end - 1;
    }
    return position;
}

std::optional<ParagraphLayout::LinkSpot> ParagraphLayout::LinkAt(QPointF point) const
{
    const std::optional<int> index = LineAtY(point.y(), false);
    if (!index || m_links.empty()) {
        return std::nullopt;
    }
    const QTextLine line = m_layout.lineAt(*index);
    // The drawn text of a line aligned right starts where its cursor before the first character is.
    const qreal left = std::min(line.cursorToX(line.textStart()), line.cursorToX(line.textStart() + line.textLength()));
    if (point.x() < left || point.x() >= left + line.naturalTextWidth()) {
        return std::nullopt;
    }
    const int position = line.xToCursor(point.x(), QTextLine::CursorOnCharacter);
    for (const LinkSpot& link : m_links) {
        if (position >= link.start && position < link.start + link.length) {
            return link;
        }
    }
    return std::nullopt;
}

std::optional<QRectF> ParagraphLayout::CharacterRect(int position) const
{
    for (int index : m_shownLines) {
        const QTextLine line = m_layout.lineAt(index);
        if (position >= line.textStart() && position < line.textStart() + line.textLength()) {
            const qreal left = line.cursorToX(position);
            const qreal right = line.cursorToX(position + 1);
            return QRectF(std::min(left, right), line.y(), std::abs(right - left), line.height());
        }
    }
    return std::nullopt;
}

std::vector<QRectF> ParagraphLayout::RangeRects(int start, int end) const
{
    std::vector<QRectF> boxes;
    for (int index : m_shownLines) {
        const QTextLine line = m_layout.lineAt(index);
        const int from = std::max(start, line.textStart());
        const int to = std::min(end, line.textStart() + line.textLength());
        if (from >= to) continue;
        // The same cursor positions the selection is drawn between.
        const qreal left = line.cursorToX(from);
        const qreal right = line.cursorToX(to);
        boxes.emplace_back(std::min(left, right), line.y(), std::abs(right - left), line.height());
    }
    return boxes;
}

// Break fillers end words for the boundary finder, but a run they were put into is one word.
std::pair<int, int> ParagraphLayout::WordAt(int position) const
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, m_text);
    const int size = static_cast<int>(m_text.size());
    finder.setPosition(position);
    int start = finder.isAtBoundary() && (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)
                    ? position
                    : static_cast<int>(finder.toPreviousBoundary());
    while (start > 0 && m_text[start - 1] == kBreakFiller) {
        finder.setPosition(start - 1);
        start = static_cast<int>(finder.toPreviousBoundary());
    }
    finder.setPosition(position);
    int end = static_cast<int>(finder.toNextBoundary());
    while (end >= 0 && end < size && m_text[end] == kBreakFiller) {
        finder.setPosition(end + 1);
        end = static_cast<int>(finder.toNextBoundary());
    }
    return {std::max(start, 0), end < 0 ? size : end};
}

}  // namespace parlix::render_qt
