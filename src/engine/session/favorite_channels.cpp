// The favourite channels of a server entry as JOIN lines.
#include "engine/session/favorite_channels.h"

#include <algorithm>
#include <optional>

#include "engine/protocol/utf_text.h"

namespace parlix::engine {
namespace {

// Reads a comma-separated text into channels and packs them into JOIN lines. ParsePiece normalises
// one piece or rejects it, and ParseFavoriteChannels keeps the first of each name in the order
// given. FavoriteJoinLines writes a keyed channel at once but holds the shared line until it is
// full or the list ends, so a keyed channel can come out ahead of unkeyed ones listed before it.
constexpr std::u16string_view kBlanks = u" \t";

std::u16string_view Trim(std::u16string_view text)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::u16string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool HasLineBreak(std::u16string_view text)
{
    return text.find_first_of(u"\r\n") != std::u16string_view::npos;
}

std::optional<FavoriteChannel> ParsePiece(std::u16string_view piece)
{
    piece = Trim(piece);
    if (piece.empty() || HasLineBreak(piece)) return std::nullopt;
    const std::size_t blank = piece.find_first_of(kBlanks);
    const std::u16string_view name = piece.substr(0, blank);
    const std::u16string_view key = blank == std::u16string_view::npos ? std::u16string_view() : Trim(piece.substr(blank));
    FavoriteChannel channel;
    // The prefix is added before repeats are looked for, so "b" and "#b" count as the same
    // channel.
    channel.name = name.starts_with(u'#') || name.starts_with(u'&') ? std::u16string(name) : u"#" + std::u16string(name);
    // Only the first word is the key: a blank would make the rest another parameter.
    channel.key = std::u16string(key.substr(0, key.find_first_of(kBlanks)));
    return channel;
}

}  // namespace

std::vector<FavoriteChannel> ParseFavoriteChannels(std::u16string_view text)
{
    std::vector<FavoriteChannel> channels;
    while (true) {
        const std::size_t comma = text.find(u',');
        if (const std::optional<FavoriteChannel> channel = ParsePiece(text.substr(0, comma))) {
            // Names are compared exactly, including case, and the first one wins: in "#a x,#a y"
            // the key stays x.
            const bool repeat = std::any_of(channels.begin(), channels.end(),
                                            [&](const FavoriteChannel& c) { return c.name == channel->name; });
            if (!repeat) channels.push_back(*channel);
        }
        if (comma == std::u16string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return channels;
}

std::vector<std::u16string> FavoriteJoinLines(const std::vector<FavoriteChannel>& channels, std::size_t maxBytes)
{
    std::vector<std::u16string> lines;
    std::u16string shared;
    std::size_t sharedBytes = 0;
    for (const FavoriteChannel& channel : channels) {
        if (!channel.key.empty()) {
            lines.push_back(u"JOIN " + channel.name + u" " + channel.key);
            continue;
        }
        // A server takes 512 bytes a line, prefix and tags included when it relays the JOIN.
        const std::size_t bytes = ToUtf8(channel.name).size() + 1;
        // A name too long for maxBytes still gets a line of its own, since an empty shared line is
        // never flushed.
        if (!shared.empty() && sharedBytes + bytes > maxBytes) {
            lines.push_back(std::move(shared));
            shared.clear();
        }
        // Counts "JOIN"; each name then adds one byte for the space or comma before it. "JOIN
        // #a,#b" is 4 + 3 + 3 = 10.
        if (shared.empty()) sharedBytes = 4;
        shared += shared.empty() ? u"JOIN " + channel.name : u"," + channel.name;
        sharedBytes += bytes;
    }
    if (!shared.empty()) lines.push_back(std::move(shared));
    return lines;
}

}  // namespace parlix::engine
