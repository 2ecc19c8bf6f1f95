// The script log's bounded list, shared by every thread that runs scripts.
#include "scripting/script_log.h"

#include <deque>
#include <mutex>

namespace parlix::scripting {

namespace {

struct Log {
    std::mutex mutex;
    std::deque<ScriptLogEntry> entries;
    std::uint64_t version = 0;
};

Log& TheLog()
{
    static Log log;
    return log;
}

// The text as the log shows it: mIRC colour codes (which script lines carry, "\x03" "04" for
// red) and the other formatting codes taken out.
std::u16string Plain(std::u16string_view text)
{
    std::u16string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit == 0x03) {
            // Up to two digits, then optionally a comma and up to two more.
            for (int digits = 0; digits < 2 && i + 1 < text.size() && text[i + 1] >= u'0' && text[i + 1] <= u'9'; ++digits) ++i;
            if (i + 2 < text.size() && text[i + 1] == u',' && text[i + 2] >= u'0' && text[i + 2] <= u'9') {
                ++i;
                for (int digits = 0; digits < 2 && i + 1 < text.size() && text[i + 1] >= u'0' && text[i + 1] <= u'9'; ++digits) ++i;
            }
            continue;
        }
        if (unit == 0x02 || unit == 0x0f || unit == 0x11 || unit == 0x16 || unit == 0x1d || unit == 0x1e || unit == 0x1f) continue;
        plain += unit;
    }
    return plain;
}

}  // namespace

void AddToScriptLog(bool error, std::u16string_view text)
{
    ScriptLogEntry entry{std::chrono::system_clock::now(), error, Plain(text)};
    Log& log = TheLog();
    std::lock_guard lock(log.mutex);
    log.entries.push_back(std::move(entry));
    if (log.entries.size() > kScriptLogLines) log.entries.pop_front();
    ++log.version;
}

std::vector<ScriptLogEntry> ScriptLogEntries()
{
    Log& log = TheLog();
    std::lock_guard lock(log.mutex);
    return {log.entries.begin(), log.entries.end()};
}

std::uint64_t ScriptLogVersion()
{
    Log& log = TheLog();
    std::lock_guard lock(log.mutex);
    return log.version;
}

}  // namespace parlix::scripting
