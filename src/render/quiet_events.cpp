// Join, part, quit and nick lines told apart from the rest, and a run of them said in one line.
#include "render/quiet_events.h"

#include <algorithm>
#include <array>
#include <utility>

#include "render/utf8_decode.h"

namespace parlix::render {
namespace {

// The heads the engine writes: colour 12 and the marker between blanks, in bold ("\x02\x0312 → \x02"
// and the sentence). Earlier versions kept the bold open over the nick after the marker (joins,
// nick changes) or opened it after the marker (parts and quits: "\x0312 ← \x02bob\x02 has quit").
constexpr std::string_view kEventStart = "\x02\x03" "12 ";
constexpr std::string_view kLeaveStart = "\x03" "12 ";

struct Marker {
    std::string_view text;
    EventKind kind;
};
constexpr std::array<Marker, 3> kMarkers = {{
    {"\xE2\x86\x92 ", EventKind::Join},        // →
    {"\xE2\x86\x90 ", EventKind::Leave},       // ←
    {"\xE2\x8E\x88 ", EventKind::NickChange},  // ⎈
}};

// The bold word that ends the line: a nick change's new nick.
std::string LastBoldWord(std::string_view stored)
{
    std::string_view rest = stored;
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n')) rest.remove_suffix(1);
    if (!rest.ends_with('\x02')) return {};
    rest.remove_suffix(1);
    const std::size_t open = rest.rfind('\x02');
    if (open == std::string_view::npos) return {};
    return std::string(rest.substr(open + 1));
}

// The next bold word of a sentence, from the opening bold on: "has \x02amy\x02 ..." -> "amy";
// empty when there is none or it holds a blank (then it is no nick).
std::string_view NextBoldWord(std::string_view& sentence)
{
    const std::size_t open = sentence.find('\x02');
    const std::size_t close = open == std::string_view::npos ? open : sentence.find('\x02', open + 1);
    if (close == std::string_view::npos) return {};
    const std::string_view word = sentence.substr(open + 1, close - open - 1);
    sentence.remove_prefix(close + 1);
    return word.find(' ') == std::string_view::npos ? word : std::string_view();
}

// A line of today's form: a bold marker, then the sentence that names the nick in bold.
EventLine SentenceEvent(EventKind kind, std::string_view sentence)
{
    EventLine event{kind, std::string(NextBoldWord(sentence)), {}};
    if (kind == EventKind::NickChange) event.newNick = NextBoldWord(sentence);
    if (event.nick.empty() || (kind == EventKind::NickChange && event.newNick.empty())) return {};
    return event;
}

std::u16string Utf16(std::string_view utf8)
{
    std::u16string out;
    AppendUtf8AsUtf16(utf8, out);
    return out;
}

std::u16string ListOf(const std::vector<std::string>& nicks, const CondenseWords& words)
{
    std::vector<std::u16string> names;
    names.reserve(nicks.size());
    for (const std::string& nick : nicks) names.push_back(Utf16(nick));
    if (words.list) return words.list(names);
    std::u16string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += u", ";
        out += names[i];
    }
    return out;
}

// The sentence with %1 and %2 filled in, in one pass: a nick that holds "%2" stays as it is.
std::u16string Fill(std::u16string_view sentence, std::u16string_view first, std::u16string_view second = {})
{
    std::u16string out;
    for (std::size_t i = 0; i < sentence.size(); ++i) {
        const char16_t next = i + 1 < sentence.size() ? sentence[i + 1] : u'\0';
        if (sentence[i] == u'%' && (next == u'1' || next == u'2')) {
            out += next == u'1' ? first : second;
            ++i;
        } else {
            out += sentence[i];
        }
    }
    return out;
}

}  // namespace

EventLine ReadEventLine(std::string_view stored)
{
    const bool boldFirst = stored.starts_with(kEventStart);
    if (!boldFirst && !stored.starts_with(kLeaveStart)) return {};
    const std::string_view rest = stored.substr(boldFirst ? kEventStart.size() : kLeaveStart.size());
    for (const Marker& marker : kMarkers) {
        if (!rest.starts_with(marker.text)) continue;
        std::string_view afterMarker = rest.substr(marker.text.size());
        if (boldFirst && afterMarker.starts_with('\x02')) return SentenceEvent(marker.kind, afterMarker.substr(1));
        if (!boldFirst) {
            // Only a part or quit line says its nick this way; the other "\x0312 ⎈" lines
            // (topics, invitations) are notes, not comings and goings.
            if (marker.kind != EventKind::Leave || !afterMarker.starts_with('\x02')) return {};
            afterMarker.remove_prefix(1);
        }
        const std::size_t end = afterMarker.find('\x02');
        if (end == 0 || end == std::string_view::npos || afterMarker.substr(0, end).find(' ') != std::string_view::npos) {
            return {};
        }
        EventLine event{marker.kind, std::string(afterMarker.substr(0, end)), {}};
        if (event.kind == EventKind::NickChange) {
            event.newNick = LastBoldWord(stored);
            if (event.newNick.empty()) return {};
        }
        return event;
    }
    return {};
}

std::string_view SpeakerOf(std::string_view stored)
{
    std::size_t from = 0;
    char stop = '\x02';
    if (stored.starts_with("<\x02")) {
        from = 2;
    } else if (stored.starts_with("\x02<")) {
        from = 2;
        stop = '>';
    } else if (stored.starts_with("* \x02")) {
        from = 3;
    } else {
        return {};
    }
    const std::size_t end = stored.find(stop, from);
    if (end == std::string_view::npos || end == from) return {};
    const std::string_view nick = stored.substr(from, end - from);
    return nick.find(' ') == std::string_view::npos ? nick : std::string_view();
}

std::u16string CondensedLine(const std::vector<EventLine>& run, const CondenseWords& words)
{
    std::vector<std::string> joined;
    std::vector<std::string> left;
    std::vector<std::pair<std::string, std::string>> renamed;
    std::vector<EventKind> order;
    for (const EventLine& event : run) {
        if (event.kind == EventKind::None) continue;
        if (std::find(order.begin(), order.end(), event.kind) == order.end()) order.push_back(event.kind);
        auto& list = event.kind == EventKind::Join ? joined : left;
        if (event.kind == EventKind::NickChange) {
            renamed.emplace_back(event.nick, event.newNick);
        } else if (std::find(list.begin(), list.end(), event.nick) == list.end()) {
            list.push_back(event.nick);
        }
    }
    std::u16string line;
    for (EventKind kind : order) {
        if (!line.empty()) line += u" \u00B7 ";
        if (kind == EventKind::NickChange) {
            for (std::size_t i = 0; i < renamed.size(); ++i) {
                if (i > 0) line += u", ";
                line += Fill(words.isNow, Utf16(renamed[i].first), Utf16(renamed[i].second));
            }
            continue;
        }
        line += Fill(kind == EventKind::Join ? words.joined : words.left, ListOf(kind == EventKind::Join ? joined : left, words));
    }
    return line;
}

}  // namespace parlix::render
