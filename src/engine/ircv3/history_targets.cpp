// Writing the TARGETS request and reading its reply.
#include "engine/ircv3/history_targets.h"

#include "engine/protocol/utf_text.h"

namespace parlix::engine {

// Formats the request for a time range and reads its reply one line at a time, converting between
// LineTime and the server's time text in both directions.
std::string HistoryTargetsRequest(LineTime from, LineTime to, int limit)
{
    return "CHATHISTORY TARGETS timestamp=" + FormatServerTime(from) + " timestamp=" + FormatServerTime(to) + " " +
           std::to_string(limit);
}

std::optional<HistoryTarget> ParseHistoryTarget(const Message& message)
{
    if (message.command != u"CHATHISTORY" || message.params.size() < 3 || message.params[0] != u"TARGETS") {
        return std::nullopt;
    }
    std::u16string_view time = message.params[2];
    // Ten is the length of "timestamp="; a bare time passes through as it is.
    if (time.starts_with(u"timestamp=")) time.remove_prefix(10);
    const std::optional<LineTime> parsed = ParseServerTime(ToUtf8(time));
    if (!parsed || message.params[1].empty()) return std::nullopt;
    return HistoryTarget{message.params[1], *parsed};
}

}  // namespace parlix::engine
