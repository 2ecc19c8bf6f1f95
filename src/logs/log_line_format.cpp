// Formats shown lines for the chat log files: local time, plain text, LF.
#include "logs/log_line_format.h"

#include <ctime>

#include "render/plain_line.h"

namespace parlix::logs {

void LogLineFormat::Append(engine::LineTime time, std::string_view displayLine, std::string& out)
{
    // Whole seconds, rounded down also before 1970.
    const std::int64_t second = time >= 0 ? time / 1000 : (time - 999) / 1000;
    if (second != m_second) {
        m_second = second;
        const std::time_t when = static_cast<std::time_t>(second);
        std::tm local{};
        char text[64] = "[?] ";
        if (::localtime_r(&when, &local) != nullptr) std::strftime(text, sizeof text, "[%Y-%m-%d %H:%M:%S] ", &local);
        m_prefix = text;
    }
    m_plain.clear();
    render::AppendLogLine(displayLine, m_plain);
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = m_plain.find('\n', start);
        out += m_prefix;
        out.append(m_plain, start, end == std::string::npos ? std::string::npos : end - start);
        out += '\n';
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

}  // namespace parlix::logs
