// The chat view's quiet joins (condensed runs, the smart filter) and its unread marker.
#include "render/qt/chat_text_view.h"


#include "render/palette.h"
#include "render/qt/chat_text_view_style.h"

namespace parlix::render_qt {

using namespace chat_view_style;

namespace {

// The same nick for the server: the mapping folds ASCII letters and punctuation only, so
// folding byte by byte is the server's comparison of the UTF-8 forms.
bool SameNick(std::string_view a, std::string_view b, engine::CaseMapping mapping)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto ua = static_cast<unsigned char>(a[i]);
        const auto ub = static_cast<unsigned char>(b[i]);
        if (ua != ub && (ua >= 0x80 || ub >= 0x80 || engine::FoldNameUnit(ua, mapping) != engine::FoldNameUnit(ub, mapping))) {
            return false;
        }
    }
    return true;
}

}  // namespace

void ChatTextView::SetQuietJoins(render::QuietJoins mode, int minutes, render::CondenseWords words)
{
    m_quiet = mode;
    m_quietMinutes = std::max(1, minutes);
    m_condenseWords = std::move(words);
    m_cache.Clear();
    m_contentHeight.reset();
    FollowIfAtEnd();
    LayoutChanged();
}

bool ChatTextView::IsLineHidden(std::size_t line) const
{
    return line < LineCount() && LayoutOf(line).LineHead().hidden;
}

void ChatTextView::NoteQuietAppend(std::size_t line)
{
    if (m_quiet == render::QuietJoins::Condense && line > 0) m_cache.Forget(line - 1);
}

// Looks back through the lines of the last minutes only, and never further than a bound of lines,
// so a flood of joins costs a bounded scan per drawn line.
bool ChatTextView::SpokeWithin(std::size_t line, std::string_view nick) const
{
    const std::int64_t since = Lines().Time(line) - std::int64_t{m_quietMinutes} * 60'000;
    const std::size_t stop = line > kQuietLookBack ? line - kQuietLookBack : 0;
    for (std::size_t i = line; i-- > stop;) {
        if (Lines().Time(i) < since) return false;
        if (SameNick(render::SpeakerOf(Lines().TextUtf8(i)), nick, m_caseMapping)) return true;
    }
    return false;
}

std::optional<std::vector<render::LineElement>> ChatTextView::QuietBodyOf(std::size_t line,
                                                                         ParagraphLayout::Head& head) const
{
    if (m_quiet == render::QuietJoins::ShowAll) return std::nullopt;
    const render::EventLine event = render::ReadEventLine(Lines().TextUtf8(line));
    if (event.kind == render::EventKind::None) return std::nullopt;
    if (m_quiet == render::QuietJoins::Smart) {
        if (SpokeWithin(line, event.nick)) return std::nullopt;
        head.hidden = true;
        return std::vector<render::LineElement>{};
    }
    // Condense: every line of a run but its last takes no room; the last says the whole run.
    if (line + 1 < LineCount() && render::ReadEventLine(Lines().TextUtf8(line + 1)).kind != render::EventKind::None) {
        head.hidden = true;
        return std::vector<render::LineElement>{};
    }
    std::vector<render::EventLine> run{event};
    for (std::size_t i = line; i-- > 0 && run.size() < kQuietLookBack;) {
        render::EventLine before = render::ReadEventLine(Lines().TextUtf8(i));
        if (before.kind == render::EventKind::None) break;
        run.push_back(std::move(before));
    }
    if (run.size() == 1) return std::nullopt;
    std::reverse(run.begin(), run.end());
    const bool dark = m_dark.At(line);
    render::StyledRun text{render::CondensedLine(run, m_condenseWords), {}};
    text.style.colour = render::ReadablePaletteColour(kQuietColour, dark);
    if (m_nickColumn) {
        head.column = QStringLiteral("\u21C4");
        head.colour = Blend(palette().color(QPalette::Text), palette().color(QPalette::Base), kTimeTextWeight);
    }
    return std::vector<render::LineElement>{render::LineElement{render::LineElementKind::Text, std::move(text)}};
}

void ChatTextView::SetReadMarker(std::optional<std::size_t> line)
{
    if (line == m_readMarker) return;
    m_readMarker = line;
    viewport()->update();
}

bool ChatTextView::ShowReadMarker()
{
    if (!m_readMarker || *m_readMarker >= LineCount()) return false;
    ShowLine(*m_readMarker);
    return true;
}

}  // namespace parlix::render_qt
