// Splits address lists and draws a host uniformly.
#include "pages/servers/model/host_choice.h"

namespace parlix::pages {

namespace {

// Cuts an address list at its commas into trimmed names and draws one of them at random with a
// generator shared by the whole process.
bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

std::u16string_view Trimmed(std::u16string_view text)
{
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::vector<std::u16string> SplitAddresses(std::u16string_view addresses)
{
    std::vector<std::u16string> hosts;
    while (true) {
        const size_t comma = addresses.find(u',');
        // After the last comma, find gives npos and substr takes the rest. "a.net, b.net," yields
        // "a.net", "b.net" and an empty piece, which is dropped.
        const std::u16string_view piece = Trimmed(addresses.substr(0, comma));
        if (!piece.empty()) {
            hosts.emplace_back(piece);
        }
        if (comma == std::u16string_view::npos) {
            return hosts;
        }
        addresses.remove_prefix(comma + 1);
    }
}

std::u16string PickHost(const std::vector<std::u16string>& hosts, std::mt19937& generator)
{
    // Without this check size() - 1 would wrap round to the largest size_t.
    if (hosts.empty()) {
        return {};
    }
    std::uniform_int_distribution<size_t> pick(0, hosts.size() - 1);
    return hosts[pick(generator)];
}

std::mt19937& HostGenerator()
{
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

}  // namespace parlix::pages
