// The favourite channels of a server entry as JOIN lines, for joining them once registered.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace parlix::engine {

// One favourite: the channel and the key it is joined with (empty without one).
struct FavoriteChannel {
    std::u16string name;
    std::u16string key;
    friend bool operator==(const FavoriteChannel&, const FavoriteChannel&) = default;
};

// "#a, b key ,#c" -> #a, #b with "key", #c: pieces at ',', blanks around them dropped, a name
// without '#' or '&' gets '#', a word after the name is its key. Pieces that are empty or hold a
// line break (which would end the JOIN line early) are left out, and so are repeats.
std::vector<FavoriteChannel> ParseFavoriteChannels(std::u16string_view text);

// The JOIN lines for the channels: those without a key share lines of at most about maxBytes,
// each keyed one gets its own "JOIN #c key", so a key never lands on another channel.
std::vector<std::u16string> FavoriteJoinLines(const std::vector<FavoriteChannel>& channels,
                                              std::size_t maxBytes = 400);

}  // namespace parlix::engine
