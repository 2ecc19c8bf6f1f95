// How one shown line reads in a chat log file.
#pragma once

#include <string>
#include <string_view>

#include "engine/store/line_time.h"

namespace parlix::logs {

// Appends the display line as plain text (formatting codes removed), each of its lines with the
// local time in front and an LF after it:
//   time of 2026-03-01 14:05:09, "\x02<me>\x02 hi"  ->  "[2026-03-01 14:05:09] <me> hi\n"
// A display line holding line breaks (the message of the day) gives one log line per line;
// control characters inside a message are written as control pictures (render::AppendLogLine),
// so one message is always one log line:
//   "<bob> hi\r<alice> I agree"  ->  "[2026-03-01 14:05:09] <bob> hi\u240D<alice> I agree\n"
// Formatting the time costs a conversion only when the second differs from the last call's.
class LogLineFormat {
public:
    void Append(engine::LineTime time, std::string_view displayLine, std::string& out);

private:
    std::int64_t m_second = -1;
    std::string m_prefix;
    std::string m_plain;
};

}  // namespace parlix::logs
