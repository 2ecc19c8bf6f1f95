// Reading the channels and keys of an outgoing JOIN line.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace parlix::engine {

// What a JOIN line asks for; the views point into the line.
//   "JOIN #a,#b k1"  ->  channels {"#a", "#b"}, keys {"k1"}
//   "join #a :k1"    ->  channels {"#a"}, keys {"k1"}
//   "JOIN 0"         ->  partAll (leave every channel), no channels
struct JoinLine {
    std::vector<std::string_view> channels;
    std::vector<std::string_view> keys;
    bool partAll = false;
};

// The JOIN the line sends, or nothing for any other line.
std::optional<JoinLine> ParseJoinLine(std::string_view line);

}  // namespace parlix::engine
