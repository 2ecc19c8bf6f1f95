// Reading and writing MARKREAD.
#include "engine/ircv3/read_marker.h"

#include "engine/protocol/utf_text.h"

namespace parlix::engine {

// Reads a MARKREAD into a target and a time, and writes the line that sends one. Neither way keeps
// state: a message that does not fit gives nothing, and a target that cannot be sent gives an
// empty string.
std::optional<ReadMarker> ParseReadMarker(const Message& message)
{
    if (message.command != u"MARKREAD" || message.params.size() < 2 || message.params[0].empty()) return std::nullopt;
    const std::u16string& value = message.params[1];
    if (value == u"*") return ReadMarker{message.params[0], std::nullopt};
    constexpr std::u16string_view kKey = u"timestamp=";
    if (!value.starts_with(kKey)) return std::nullopt;
    const std::optional<LineTime> time = ParseServerTime(ToUtf8(std::u16string_view(value).substr(kKey.size())));
    if (!time) return std::nullopt;
    return ReadMarker{message.params[0], time};
}

std::string ReadMarkerLine(std::u16string_view target, LineTime time)
{
    // The length 4 is spelled out because the literal holds a NUL, where a view made without it
    // would end.
    if (target.empty() || target.front() == u':' || target.find_first_of(std::u16string_view(u" \r\n\0", 4)) != std::u16string_view::npos) {
        return {};
    }
    return "MARKREAD " + ToUtf8(target) + " timestamp=" + FormatServerTime(time);
}

}  // namespace parlix::engine
