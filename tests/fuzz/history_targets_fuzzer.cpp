// The answer to CHATHISTORY TARGETS: random received lines read as its entries. An entry read has
// a name and a time that writes back as the same server time.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/ircv3/history_targets.h"
#include "engine/protocol/line_cutter.h"
#include "engine/protocol/parse_line.h"

namespace {

using namespace parlix::engine;

void Check(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "history targets break a rule: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    LineCutter cutter;
    Message message;
    cutter.Feed(std::string_view(reinterpret_cast<const char*>(data), size), [&](std::string_view line) {
        ParseLine(line, message);
        const std::optional<HistoryTarget> target = ParseHistoryTarget(message);
        if (!target) return;
        Check(!target->name.empty(), "an entry without a name");
        Check(ParseServerTime(FormatServerTime(target->time)) == target->time, "an entry's time does not write back");
    });
    return 0;
}
