// Cutting an event stream into events.
#include "ai/event_stream.h"

#include <utility>

namespace parlix::ai {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

EventStreamReader::Result EventStreamReader::Feed(std::string_view bytes,
                                                  const std::function<bool(const ServerEvent&)>& onEvent)
{
    if (m_ended != Result::More) return m_ended;
    for (const char c : bytes) {
        if (!m_started) {
            // The mark may come in pieces: its bytes wait in the line until it is whole or not.
            m_line += c;
            if (kByteOrderMark.starts_with(m_line)) {
                if (m_line.size() == kByteOrderMark.size()) {
                    m_line.clear();
                    m_started = true;
                }
                continue;
            }
            m_started = true;
            std::string read = std::exchange(m_line, {});
            if (const Result result = Feed(read, onEvent); result != Result::More) return result;
            continue;
        }
        if (c == '\n' && m_afterCr) {
            m_afterCr = false;
            continue;
        }
        m_afterCr = c == '\r';
        if (c == '\r' || c == '\n') {
            if (!EndLine(onEvent)) {
                if (m_ended == Result::More) m_ended = Result::Stopped;
                return m_ended;
            }
            continue;
        }
        if (m_line.size() >= kMaxEventBytes) return m_ended = Result::TooLong;
        m_line += c;
    }
    return m_ended;
}

// "data: x" adds to the event, a blank line hands it over. False when onEvent said stop.
bool EventStreamReader::EndLine(const std::function<bool(const ServerEvent&)>& onEvent)
{
    const std::string line = std::exchange(m_line, {});
    if (line.empty()) {
        ServerEvent event = std::exchange(m_event, {});
        const bool hasData = std::exchange(m_hasData, false);
        if (!hasData) return true;
        if (event.type.empty()) event.type = "message";
        return onEvent(event);
    }
    if (line.front() == ':') return true;
    const auto colon = line.find(':');
    const std::string_view name = std::string_view(line).substr(0, colon);
    std::string_view value = colon == std::string::npos ? std::string_view() : std::string_view(line).substr(colon + 1);
    if (value.starts_with(' ')) value.remove_prefix(1);
    if (name == "event") {
        m_event.type = value;
    } else if (name == "data") {
        if (m_hasData) m_event.data += '\n';
        m_event.data += value;
        m_hasData = true;
        if (m_event.data.size() > kMaxEventBytes) {
            m_ended = Result::TooLong;
            return false;
        }
    }
    // "id" and "retry" matter to a browser that reconnects; a request is never resumed.
    return true;
}

}  // namespace parlix::ai
