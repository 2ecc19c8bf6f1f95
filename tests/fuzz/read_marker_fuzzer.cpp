// Read markers (draft/read-marker): random received lines read as MARKREAD. A marker read names
// a target; the MARKREAD we would send for that target and time is one protocol line or nothing,
// and reads back as the same target and time.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/ircv3/read_marker.h"
#include "engine/protocol/line_cutter.h"
#include "engine/protocol/parse_line.h"

namespace {

using namespace parlix::engine;

void Check(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "read markers break a rule: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    LineCutter cutter;
    Message message;
    cutter.Feed(std::string_view(reinterpret_cast<const char*>(data), size), [&](std::string_view line) {
        ParseLine(line, message);
        const std::optional<ReadMarker> marker = ParseReadMarker(message);
        if (!marker) return;
        Check(!marker->target.empty(), "a marker without a target");
        if (!marker->time) return;
        const std::string sent = ReadMarkerLine(marker->target, *marker->time);
        if (sent.empty()) return;
        Check(sent.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos, "our MARKREAD holds a line break");
        const std::optional<ReadMarker> back = ParseReadMarker(ParseLine(sent));
        Check(back && back->target == marker->target && back->time == marker->time, "our MARKREAD reads back otherwise");
    });
    return 0;
}
