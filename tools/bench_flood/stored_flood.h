// The flood through the engine in-process, for what the channel's stored lines cost in memory.
#pragma once

#include <cstddef>
#include <optional>

namespace bench_flood {

struct StoredFigures {
    std::size_t lines = 0;  // lines in the channel's window
    std::size_t bytes = 0;  // memory its line store holds, every packing done
};

// Connects an engine session to a loopback server that registers it, joins it to a channel of
// members and floods the channel with lines; returns nothing when a step fails.
std::optional<StoredFigures> StoreFlood(std::size_t lines, std::size_t members);

}  // namespace bench_flood
