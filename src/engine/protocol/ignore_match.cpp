// Finding a received line's sender and kind for the ignore list, and matching its masks.
#include "engine/protocol/ignore_match.h"

#include <algorithm>

namespace parlix::engine {

namespace {

// The kinds of settings::IgnoreKind; the engine keeps its own copy of the numbers the stored
// list uses, since the protocol part does not read the settings document.
constexpr unsigned kMessages = 1;
constexpr unsigned kNotices = 2;
constexpr unsigned kActions = 4;
constexpr unsigned kCtcp = 8;
constexpr unsigned kDcc = 16;

std::string_view NextToken(std::string_view& rest)
{
    const std::size_t end = std::min(rest.find(' '), rest.size());
    const std::string_view token = rest.substr(0, end);
    rest.remove_prefix(end);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    return token;
}

// The last parameter: after " :", or the last word when the server sent it without one.
std::string_view TextAfterTarget(std::string_view rest)
{
    if (rest.starts_with(':')) return rest.substr(1);
    NextToken(rest);  // the target
    return rest.starts_with(':') ? rest.substr(1) : rest;
}

unsigned KindOfPrivmsg(std::string_view text)
{
    if (!text.starts_with('\x01')) return kMessages;
    const std::string_view request = text.substr(1);
    if (request.starts_with("ACTION")) return kActions;
    if (request.starts_with("DCC ")) return kDcc;
    return kCtcp;
}

char16_t Folded(char c, CaseMapping mapping)
{
    return FoldNameUnit(static_cast<char16_t>(static_cast<unsigned char>(c)), mapping);
}

}  // namespace

std::optional<IgnorableLine> IgnorableLineOf(std::string_view untagged)
{
    if (!untagged.starts_with(':')) return std::nullopt;
    std::string_view rest = untagged.substr(1);
    const std::string_view prefix = NextToken(rest);
    const std::string_view command = NextToken(rest);
    if (command == "PRIVMSG") return IgnorableLine{prefix, KindOfPrivmsg(TextAfterTarget(rest))};
    if (command == "NOTICE") return IgnorableLine{prefix, kNotices};
    return std::nullopt;
}

bool IgnoreMaskMatches(std::string_view mask, std::string_view prefix, CaseMapping mapping)
{
    // Iterative glob with one backtrack point: linear for the masks people write, never
    // exponential for a hostile prefix.
    std::size_t m = 0, p = 0, starMask = std::string_view::npos, starPrefix = 0;
    while (p < prefix.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starPrefix = p;
        } else if (m < mask.size() && (mask[m] == '?' || Folded(mask[m], mapping) == Folded(prefix[p], mapping))) {
            ++m;
            ++p;
        } else if (starMask != std::string_view::npos) {
            m = starMask + 1;
            p = ++starPrefix;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

}  // namespace parlix::engine
