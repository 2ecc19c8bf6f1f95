// A bouncer's network replies (soju.im/bouncer-networks): random received lines read as BOUNCER
// replies and applied to a list. The list stays within its bound and never holds an id that could
// not be sent back; every network's label is free of control characters and short; the lines we
// would send about a network are one protocol line each, and an ADDNETWORK written from the
// attributes read reads back as the same attributes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ircv3/bouncer_networks.h"
#include "engine/protocol/line_cutter.h"
#include "engine/protocol/parse_line.h"

namespace {

using namespace parlix::engine;

void Check(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "bouncer networks break a rule: %s\n", what);
    std::abort();
}

bool OneLine(const std::string& line)
{
    return line.size() <= 510 && line.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

void CheckNetwork(const BouncerNetwork& network)
{
    Check(IsBouncerId(network.id), "a kept id could not be sent back");
    Check(network.attributes.size() <= kMaxBouncerAttributes, "too many attributes kept");
    const std::u16string label = BouncerNetworkLabel(network);
    Check(!label.empty() && label.size() <= 65, "a label is empty or long");
    for (const char16_t unit : label) Check(unit >= 0x20 && (unit < 0x7F || unit >= 0xA0), "a label holds a control character");
    for (const std::string& line : {BouncerBindLine(network.id), BouncerDeleteLine(network.id)}) {
        Check(!line.empty() && OneLine(line), "a line about a kept network is not one line");
    }
}

// Attributes of a network written as our ADDNETWORK read back the same (empty ones left out).
void CheckRoundTrip(const BouncerAttributes& attributes)
{
    const std::string line = BouncerAddLine(attributes);
    if (line.empty()) return;
    Check(line.size() > 510 || OneLine(line), "an ADDNETWORK line holds a line break");
    const std::optional<BouncerReply> back = ParseBouncerReply(ParseLine("BOUNCER NETWORK 1 " + line.substr(19)));
    Check(back.has_value(), "our ADDNETWORK does not read back");
    BouncerAttributes expected;
    for (const auto& attribute : attributes) {
        if (!attribute.second.empty()) expected.push_back(attribute);
    }
    Check(back->attributes == expected, "our ADDNETWORK reads back as other attributes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<BouncerNetwork> networks;
    LineCutter cutter;
    Message message;
    cutter.Feed(std::string_view(reinterpret_cast<const char*>(data), size), [&](std::string_view line) {
        ParseLine(line, message);
        const std::optional<BouncerReply> reply = ParseBouncerReply(message);
        if (!reply) return;
        Check(reply->attributes.size() <= kMaxBouncerAttributes, "too many attributes read");
        for (const auto& [key, value] : reply->attributes) {
            Check(!key.empty() && value.size() <= kMaxBouncerValueUnits, "an attribute is unbounded");
        }
        CheckRoundTrip(reply->attributes);
        ApplyBouncerReply(networks, *reply);
        Check(networks.size() <= kMaxBouncerNetworks, "the list grew past its bound");
    });
    for (const BouncerNetwork& network : networks) CheckNetwork(network);
    return 0;
}
