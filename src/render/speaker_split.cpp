// Who speaks in a display line: the nick or event marker that goes into the chat's nick column.
#include "render/speaker_split.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "render/text_style.h"

namespace parlix::render {
namespace {

// Enough of the line's start to hold a head with any nick a server allows.
constexpr std::size_t kHeadWindow = 80;

// StartOf keeps bold exactly as long as text, so an index valid in one is valid in the other.
struct Start {
    std::u16string text;
    std::vector<bool> bold;  // per unit of text
};

Start StartOf(const std::vector<LineElement>& elements)
{
    Start start;
    for (const LineElement& e : elements) {
        // Runs are taken whole, so text may end up longer than kHeadWindow.
        if (start.text.size() >= kHeadWindow) break;
        start.text += e.run.text;
        // resize fills only the units just added: "<" at weight 400 and "alice" at 700 give one
        // false and five true.
        start.bold.resize(start.text.size(), e.run.style.weight > 600);
    }
    return start;
}

// The nick at [from, ...) up to stop, when it is non-empty, bold and has no blank.
std::optional<std::size_t> NickEnd(const Start& s, std::size_t from, char16_t stop)
{
    const std::size_t end = s.text.find(stop, from);
    // Past this check from lies before end, which keeps s.bold[from] in range.
    if (end == std::u16string::npos || end == from) return std::nullopt;
    // A missing blank gives npos, which is never below end. Where stop is itself a blank, the
    // first one is end, so the test passes too. Boldness is read at the nick's first unit only.
    if (s.text.find(u' ', from) < end || !s.bold[from]) return std::nullopt;
    return end;
}

// SplitSpeaker shows the single unit at index 1, so a marker must be a blank, one UTF-16 unit and
// a blank.
constexpr std::array<std::u16string_view, 4> kEventMarkers = {u" \u2192 ", u" \u2190 ", u" \u2388 ", u" \u2318 "};

}  // namespace

std::optional<SpeakerSplit> SplitSpeaker(const std::vector<LineElement>& elements)
{
    const Start s = StartOf(elements);
    const std::u16string_view text = s.text;
    if (text.starts_with(u"<")) {
        // For "<alice> hi" end is 6 and the head is 8 units, leaving "hi".
        if (const auto end = NickEnd(s, 1, u'>'); end && text.substr(*end, 2) == u"> ") {
            std::u16string nick(text.substr(1, *end - 1));
            return SpeakerSplit{nick, nick, true, *end + 2};
        }
        return std::nullopt;
    }
    if (text.starts_with(u"* ")) {
        // The head is just "* "; the nick stays in the body.
        if (const auto end = NickEnd(s, 2, u' ')) return SpeakerSplit{u"*", std::u16string(text.substr(2, *end - 2)), false, 2};
        return std::nullopt;
    }
    for (std::u16string_view marker : kEventMarkers) {
        if (!text.starts_with(marker)) continue;
        const auto end = NickEnd(s, marker.size(), u' ');
        if (!end) return std::nullopt;
        return SpeakerSplit{std::u16string(marker.substr(1, 1)),
                            std::u16string(text.substr(marker.size(), *end - marker.size())), false, marker.size()};
    }
    return std::nullopt;
}

std::vector<LineElement> DropHead(const std::vector<LineElement>& elements, std::size_t count)
{
    std::vector<LineElement> body;
    body.reserve(elements.size());
    for (const LineElement& e : elements) {
        if (count == 0 || e.kind == LineElementKind::Rule) {
            if (count == 0) body.push_back(e);
            continue;
        }
        // With count 8, the runs "<", "alice" and "> hi" leave 7, then 2, and the last is cut to
        // "hi".
        if (e.run.text.size() <= count) {
            count -= e.run.text.size();
            continue;
        }
        LineElement rest = e;
        rest.run.text.erase(0, count);
        count = 0;
        body.push_back(std::move(rest));
    }
    return body;
}

void ColourStart(std::vector<LineElement>& elements, std::size_t length, Colour colour)
{
    for (std::size_t i = 0; i < elements.size() && length > 0; ++i) {
        LineElement& e = elements[i];
        // Elements of other kinds use up their units but keep their colour; min stops the unsigned
        // length from wrapping below zero.
        if (e.kind != LineElementKind::Text) {
            length -= std::min(length, e.run.text.size());
            continue;
        }
        if (e.run.text.size() > length) {
            // The copy is made before the colour changes, so the tail keeps the old one: length 5
            // on "alice waves" colours "alice" and inserts " waves" behind it. The insert may move
            // the elements and leave e dangling, hence the return right after.
            LineElement rest = e;
            rest.run.text.erase(0, length);
            e.run.text.resize(length);
            e.run.style.colour = colour;
            elements.insert(elements.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(rest));
            return;
        }
        length -= e.run.text.size();
        e.run.style.colour = colour;
    }
}

std::u16string HeadText(const std::vector<LineElement>& elements, std::size_t count)
{
    std::u16string head;
    for (const LineElement& e : elements) {
        if (head.size() >= count) break;
        head += e.run.text;
    }
    // The last run may overshoot count, and a short line may not reach it; min cuts the first and
    // never pads the second.
    head.resize(std::min(head.size(), count));
    return head;
}

}  // namespace parlix::render
