// Reading the channels and keys of an outgoing JOIN line.
#include "engine/session/join_line.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace parlix::engine {

namespace {

// The next space-separated word of rest, which loses it; a word starting with ':' is the rest.
std::string_view NextWord(std::string_view& rest)
{
    const auto start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) return rest = {};
    rest.remove_prefix(start);
    if (rest.front() == ':') return std::exchange(rest, {}).substr(1);
    const auto end = std::min(rest.find(' '), rest.size());
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

// The comma-separated items of a list: "#a,#b" -> "#a", "#b".
std::vector<std::string_view> Items(std::string_view list)
{
    std::vector<std::string_view> items;
    while (!list.empty()) {
        const auto comma = std::min(list.find(','), list.size());
        items.push_back(list.substr(0, comma));
        list.remove_prefix(std::min(comma + 1, list.size()));
    }
    return items;
}

bool IsJoin(std::string_view word)
{
    return word.size() == 4 && std::equal(word.begin(), word.end(), "JOIN", [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) == b;
    });
}

}  // namespace

std::optional<JoinLine> ParseJoinLine(std::string_view line)
{
    if (!IsJoin(NextWord(line))) return std::nullopt;
    JoinLine join;
    const std::string_view channels = NextWord(line);
    join.keys = Items(NextWord(line));
    if (channels == "0") {
        join.partAll = true;
        return join;
    }
    join.channels = Items(channels);
    return join;
}

}  // namespace parlix::engine
