// Reading a text/event-stream body (Server-Sent Events) as it arrives, within bounds.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace parlix::ai {

// One event: its type (the "event" field; "message" when it has none) and its data (the "data"
// fields joined by LF).
struct ServerEvent {
    std::string type;
    std::string data;
};

// Cuts the bytes of a stream into events as the HTML event-stream format does, in pieces of any
// size: lines end in CR LF, LF or CR; a blank line ends an event; "name: value" is a field
// (one blank after the colon is not part of the value); a line starting with ":" is a comment
// (a keep-alive); a leading byte-order mark is dropped; an event without data is none.
//   "event: ping\ndata: {}\n\n"           -> {"ping", "{}"}
//   "data: a\r\ndata: b\r\n\r\n"           -> {"message", "a\nb"}
//   ": keep-alive\n\n"                     -> nothing
// A service decides how much it sends; a line or an event longer than kMaxEventBytes ends the
// reading instead of being held, so memory stays bounded whatever comes.
class EventStreamReader {
public:
    static constexpr std::size_t kMaxEventBytes = 256 * 1024;

    enum class Result {
        More,     // every byte was read; more may come
        Stopped,  // onEvent returned false: the reader takes nothing more
        TooLong,  // a line or an event passed kMaxEventBytes: the reader takes nothing more
    };
    // Reads bytes, calling onEvent for each event completed by them, in order.
    Result Feed(std::string_view bytes, const std::function<bool(const ServerEvent&)>& onEvent);

private:
    bool EndLine(const std::function<bool(const ServerEvent&)>& onEvent);

    Result m_ended = Result::More;
    bool m_started = false;      // past a possible byte-order mark
    bool m_afterCr = false;      // the last byte was a CR: an LF right after it ends nothing more
    std::string m_line;          // the line being read
    ServerEvent m_event;         // the event being read
    bool m_hasData = false;
};

}  // namespace parlix::ai
