// What of a parsed display line is drawn: its line breaks, hidden control characters, cut lines.
#include "render/qt/drawn_text.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace parlix::render_qt {
namespace {

using render::LineElement;
using render::LineElementKind;

bool IsLink(LineElementKind kind)
{
    return kind == LineElementKind::ChannelLink || kind == LineElementKind::UrlLink;
}

// A run without blanks gets its first filler after this many characters, then one every
// kFillerStep: words and ordinary web addresses wrap as they always did, and a run of any
// length costs wrapping no more than kFillerAfter characters of look-ahead per line.
constexpr qsizetype kFillerAfter = 256;
constexpr qsizetype kFillerStep = 8;
// How far a cut may move past the limit to keep a character whole (a base and its marks).
constexpr qsizetype kCutGrace = 32;
constexpr char16_t kZeroWidthJoiner = 0x200D;

bool IsHidden(char16_t c)
{
    return c < 0x20 && c != u'\t';
}

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// Whether text[i] belongs to the character before it, so that nothing may come between them: the
// second half of a surrogate pair, a combining mark, a joiner or what a joiner joins, a skin tone.
bool ContinuesCharacter(std::u16string_view text, std::size_t i, QChar previous)
{
    const char16_t c = text[i];
    if (QChar::isLowSurrogate(c) || c == kZeroWidthJoiner || previous.unicode() == kZeroWidthJoiner) {
        return true;
    }
    char32_t codePoint = c;
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1])) {
        codePoint = QChar::surrogateToUcs4(c, text[i + 1]);
    }
    const bool skinTone = codePoint >= 0x1F3FB && codePoint <= 0x1F3FF;
    return skinTone || QChar::isMark(codePoint);
}

class Builder {
public:
    Builder(const std::vector<LineElement>& elements, const DrawLimits& limits) : m_elements(elements), m_limits(limits)
    {
    }

    // Draws the source characters [begin, end).
    DrawnText Run(SourcePosition begin, SourcePosition end)
    {
        for (std::size_t e = begin.element; e < m_elements.size() && e <= end.element && !m_stopped; ++e) {
            const LineElement& element = m_elements[e];
            if (element.kind == LineElementKind::Rule) {
                if (e != end.element) {
                    AddRule(e);
                }
                continue;
            }
            const std::u16string_view text = element.run.text;
            const std::size_t stop = e == end.element ? std::min(end.offset, text.size()) : text.size();
            for (std::size_t i = e == begin.element ? begin.offset : 0; i < stop && !m_stopped; ++i) {
                if (m_cutting) {
                    // The rest of a cut line is skipped up to its line feed without a look.
                    i = std::min(text.find(u'\n', i), stop);
                    if (i == stop) {
                        break;
                    }
                }
                // Ordinary text takes the quick way; what may need a decision (a line break,
                // a hidden character, a filler, a limit) goes one character at a time.
                const std::size_t plainEnd = PlainRunEnd(text, i, stop);
                if (plainEnd > i) {
                    AppendRun(e, text.substr(i, plainEnd - i));
                    i = plainEnd - 1;
                    continue;
                }
                Add(e, text, i);
            }
        }
        if (m_cutting) {
            m_out.cuts.back().to = end;
        }
        return std::move(m_out);
    }

private:
    qsizetype Size() const { return m_out.text.size(); }

    void Add(std::size_t e, std::u16string_view text, std::size_t i)
    {
        const char16_t c = text[i];
        if (c == u'\n') {
            EndCut({e, i});
            AddBreak({e, i});
            return;
        }
        if (IsHidden(c) || !Room({e, i})) {
            return;
        }
        const QChar previous = m_out.text.isEmpty() ? QChar() : m_out.text.back();
        const bool continues = ContinuesCharacter(text, i, previous);
        if (m_lineChars >= m_limits.lineLength && (!continues || m_lineChars >= m_limits.lineLength + kCutGrace)) {
            StartCut({e, i}, e);
            return;
        }
        if (m_limits.breakFillers && !IsBlank(c) && !continues && m_sinceOpportunity >= kFillerAfter) {
            m_out.fillers.push_back(Size());
            Append(kBreakFiller, e);
            m_sinceOpportunity = kFillerAfter - kFillerStep;
        }
        Append(QChar(c), e);
        ++m_lineChars;
        m_sinceOpportunity = IsBlank(c) ? 0 : m_sinceOpportunity + 1;
    }

    // The end of the run from i on that Add would append character by character with no other
    // effect: no line feed or hidden character, no filler due, and room on the line and in the
    // paragraph for all of it (so no cut can start inside it).
    std::size_t PlainRunEnd(std::u16string_view text, std::size_t i, std::size_t stop) const
    {
        const qsizetype room = std::min(m_limits.lineLength - m_lineChars, m_limits.totalLength - Size());
        if (room <= 0) {
            return i;
        }
        const std::size_t end = std::min(stop, i + static_cast<std::size_t>(room));
        qsizetype since = m_sinceOpportunity;
        std::size_t j = i;
        for (; j < end; ++j) {
            const char16_t c = text[j];
            if (IsHidden(c)) {  // line feeds too
                break;
            }
            if (IsBlank(c)) {
                since = 0;
                continue;
            }
            if (m_limits.breakFillers && since >= kFillerAfter) {
                break;
            }
            ++since;
        }
        return j;
    }

    // Appends a run that PlainRunEnd accepted, with the same effect as Add for each character.
    void AppendRun(std::size_t e, std::u16string_view run)
    {
        const auto length = static_cast<qsizetype>(run.size());
        if (!m_pieceOpen || m_out.pieces.back().element != e) {
            const bool link = IsLink(m_elements[e].kind);
            m_out.pieces.push_back(DrawnText::Piece{Size(), 0, e, link});
            m_pieceOpen = true;
        }
        m_out.pieces.back().length += length;
        m_out.text.append(QStringView(run.data(), length));
        m_lineChars += length;
        const std::size_t lastBlank = run.find_last_of(u" \t");
        m_sinceOpportunity = lastBlank == std::u16string_view::npos
                                 ? m_sinceOpportunity + length
                                 : length - static_cast<qsizetype>(lastBlank) - 1;
    }

    // Whether the paragraph may grow; at its limit it ends with a cut mark that hides the rest.
    bool Room(SourcePosition at)
    {
        if (Size() < m_limits.totalLength) {
            return true;
        }
        StartCut(at, at.element);
        m_stopped = true;
        return false;
    }

    void AddRule(std::size_t e)
    {
        EndCut({e, 0});
        if (!Room({e, 0})) {
            return;
        }
        m_out.rules.push_back(Size());
        AddLineMark();
    }

    void AddBreak(SourcePosition at)
    {
        const bool afterRule = !m_out.rules.empty() && m_out.rules.back() == Size() - 1;
        if (!afterRule && Room(at)) {
            AddLineMark();
        }
    }

    void AddLineMark()
    {
        m_out.text.append(kLineMark);
        m_lineChars = 0;
        m_sinceOpportunity = 0;
        m_pieceOpen = false;
    }

    void StartCut(SourcePosition from, std::size_t e)
    {
        m_out.cuts.push_back(DrawnText::Cut{Size(), from, {}});
        m_out.pieces.push_back(DrawnText::Piece{Size(), kCutMark.size(), e, false});
        m_out.text.append(kCutMark);
        m_pieceOpen = false;
        m_cutting = true;
    }

    void EndCut(SourcePosition to)
    {
        if (m_cutting) {
            m_out.cuts.back().to = to;
            m_cutting = false;
        }
    }

    // Adds c to the piece of element e, opening a new piece when the last one is of another.
    void Append(QChar c, std::size_t e)
    {
        if (m_pieceOpen && m_out.pieces.back().element == e) {
            ++m_out.pieces.back().length;
        } else {
            const bool link = IsLink(m_elements[e].kind);
            m_out.pieces.push_back(DrawnText::Piece{Size(), 1, e, link});
            m_pieceOpen = true;
        }
        m_out.text.append(c);
    }

    const std::vector<LineElement>& m_elements;
    DrawLimits m_limits;
    DrawnText m_out;
    qsizetype m_lineChars = 0;         // drawn characters since the last line mark
    qsizetype m_sinceOpportunity = 0;  // drawn characters since the last blank, line mark or filler
    bool m_pieceOpen = false;          // the last piece ends at the end of the text and may grow
    bool m_cutting = false;            // skipping the rest of a line
    bool m_stopped = false;            // the paragraph is full
};

// Everything a cut mark hides, drawn without limits: controls dropped, line ends as LF.
QString HiddenText(const std::vector<LineElement>& elements, const DrawnText::Cut& cut)
{
    constexpr qsizetype kUnlimited = std::numeric_limits<qsizetype>::max();
    QString text = Builder(elements, DrawLimits{kUnlimited, kUnlimited, false}).Run(cut.from, cut.to).text;
    text.replace(kLineMark, u'\n');
    return text;
}

}  // namespace

DrawnText BuildDrawnText(const std::vector<LineElement>& elements, const DrawLimits& limits)
{
    return Builder(elements, limits).Run({}, SourcePosition{elements.size(), 0});
}

QString CopiedText(const std::vector<LineElement>& elements, const DrawnText& drawn, qsizetype from, qsizetype to)
{
    from = std::clamp<qsizetype>(from, 0, drawn.text.size());
    to = std::clamp<qsizetype>(to, from, drawn.text.size());
    auto cut = std::find_if(drawn.cuts.begin(), drawn.cuts.end(),
                            [from](const DrawnText::Cut& c) { return c.start + kCutMark.size() > from; });
    auto filler = std::lower_bound(drawn.fillers.begin(), drawn.fillers.end(), from);
    QString text;
    for (qsizetype p = from; p < to;) {
        if (cut != drawn.cuts.end() && p >= cut->start) {
            text.append(HiddenText(elements, *cut));
            p = cut->start + kCutMark.size();
            ++cut;
            continue;
        }
        if (filler != drawn.fillers.end() && *filler == p) {
            ++filler;
            ++p;
            continue;
        }
        const QChar c = drawn.text[p];
        text.append(c == kLineMark ? QChar(u'\n') : c);
        ++p;
    }
    return text;
}

}  // namespace parlix::render_qt
