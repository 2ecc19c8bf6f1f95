// ReceivedBatch: the parsed lines of one read, handed from the session thread to the UI thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/protocol/message.h"
#include "engine/store/line_time.h"

namespace parlix::engine {

class ChatPageModel;

// One read's complete lines in arrival order. The stripped lines share one buffer, and the parsed
// messages are kept from one read to the next with their buffers, so that a read of many lines
// costs no allocation once the batch has grown to the traffic. A batch is filled on the session
// thread, handed to the UI thread and given back, so its memory is allocated and freed on the
// session thread (see the session thread's batch pool).
class ReceivedBatch {
public:
    struct Line {
        Message message;
        std::uint32_t begin = 0;  // the stripped line within the batch's text
        std::uint32_t length = 0;
    };

    // The message to parse the next line (of lineBytes bytes) into; it still holds an earlier
    // line until parsed into.
    Message& Next(std::size_t lineBytes);
    // The line just parsed into Next() belongs to this read; a line not added (a PING answered at
    // once) leaves its message to be reused by the next line.
    void Add(std::string_view strippedLine);

    const Line* begin() const { return m_lines.data(); }
    const Line* end() const { return m_lines.data() + m_count; }
    std::size_t Size() const { return m_count; }
    bool Empty() const { return m_count == 0; }
    std::string_view Text(const Line& line) const { return std::string_view(m_text).substr(line.begin, line.length); }
    // When the read arrived: Reset stamps it, once for all its lines.
    LineTime Arrival() const { return m_arrival; }
    void SetArrival(LineTime arrival) { m_arrival = arrival; }
    // When a line happened: its server-time tag when it has a valid one, else the arrival.
    LineTime Time(const Line& line) const;

    // Makes the batch empty for the next read, with room for bytes of lines, and stamps it with
    // the current time as its arrival. Messages that held
    // an unusually long line, and slots beyond what ordinary reads need, are released, so a burst
    // of long or tiny lines does not stay allocated.
    void Reset(std::size_t bytes);

private:
    // Ordinary lines are at most 512 bytes; their messages stay well below kKeptMessageBytes.
    static constexpr std::size_t kLongLineBytes = 1024;
    static constexpr std::size_t kKeptMessageBytes = 16 * 1024;
    static constexpr std::size_t kKeptLines = 512;
    static constexpr std::size_t kKeptTextBytes = 64 * 1024;

    std::string m_text;
    std::vector<Line> m_lines;  // the first m_count are this read's; the rest wait for reuse
    std::size_t m_count = 0;
    LineTime m_arrival = 0;
    bool m_hadLongLine = false;  // since the last Reset, a long line was parsed into a message
};

}  // namespace parlix::engine
