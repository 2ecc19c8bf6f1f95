// Reading and writing the bouncer's network commands, and the list kept of its networks.
#include "engine/ircv3/bouncer_networks.h"

#include <algorithm>

#include "engine/protocol/message_tags.h"
#include "engine/protocol/utf_text.h"

namespace parlix::engine {

namespace {

// Used both for keys read and for keys sent. It admits no "=", ";" or blank, so BouncerAddLine can
// write a key without escaping it.
bool IsKey(std::string_view key)
{
    return !key.empty() && key.size() <= 64 && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '/' || c == '.';
    });
}

// "name=A\sB;state=connected" -> {name "A B", state connected}; unusable keys are passed over.
BouncerAttributes ReadAttributes(std::string_view text)
{
    BouncerAttributes attributes;
    // The bound counts attributes kept, not fields seen: a field with an unusable key uses up no
    // place. A repeated key is kept twice here and settled later by Merge.
    while (!text.empty() && attributes.size() < kMaxBouncerAttributes) {
        const std::size_t end = text.find(';');
        const std::string_view field = text.substr(0, end);
        const std::size_t equals = field.find('=');
        // A field without "=" is all key and gets an empty value, which Merge takes as a removal,
        // just like "error=".
        const std::string_view key = field.substr(0, equals);
        if (IsKey(key)) {
            std::u16string value =
                equals == std::string_view::npos ? std::u16string() : ToUtf16(UnescapeTagValue(field.substr(equals + 1)));
            if (value.size() > kMaxBouncerValueUnits) {
                // Never between the two halves of a surrogate pair.
                const bool split = value[kMaxBouncerValueUnits - 1] >= 0xD800 && value[kMaxBouncerValueUnits - 1] <= 0xDBFF;
                // With a high surrogate as unit 511 (counted from 0) of a longer value, 511 units
                // are kept instead of 512.
                value.resize(kMaxBouncerValueUnits - (split ? 1 : 0));
            }
            attributes.emplace_back(std::string(key), std::move(value));
        }
        // After the last field end is npos, and npos + 1 wraps to 0: without this break the same
        // field would be read again.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return attributes;
}

// Changes apply in order, so the last of a repeated key wins: "name=A;name=B" leaves B, and
// "name=A;name=" leaves no name. A full list still takes removals and new values for keys it
// holds; only further keys are dropped.
void Merge(BouncerAttributes& into, const BouncerAttributes& changes)
{
    for (const auto& change : changes) {
        const std::string& key = change.first;
        const std::u16string& value = change.second;
        const auto found = std::find_if(into.begin(), into.end(), [&](const auto& kept) { return kept.first == key; });
        if (value.empty()) {
            if (found != into.end()) into.erase(found);
        } else if (found != into.end()) {
            found->second = value;
        } else if (into.size() < kMaxBouncerAttributes) {
            into.emplace_back(key, value);
        }
    }
}

}  // namespace

// A missing attribute can't be told from an empty one.
std::u16string BouncerNetwork::Attribute(std::string_view key) const
{
    const auto found = std::find_if(attributes.begin(), attributes.end(), [&](const auto& kept) { return kept.first == key; });
    return found == attributes.end() ? std::u16string() : found->second;
}

bool IsBouncerId(std::string_view id)
{
    // The cast matters where char is signed: bytes of a UTF-8 id above 0x7F would otherwise be
    // negative and fail the comparison.
    return !id.empty() && id.size() <= kMaxBouncerIdBytes && id.front() != ':' &&
           std::all_of(id.begin(), id.end(), [](char c) { return static_cast<unsigned char>(c) > 0x20 && c != 0x7F; });
}

std::optional<BouncerReply> ParseBouncerReply(const Message& message)
{
    if (message.command != u"BOUNCER" || message.params.size() < 2) return std::nullopt;
    const std::u16string& sub = message.params[0];
    BouncerReply reply;
    reply.id = ToUtf8(message.params[1]);
    // Checked before the subcommand, so every reply returned has an id that the BIND and
    // DELNETWORK lines accept.
    if (!IsBouncerId(reply.id)) return std::nullopt;
    if (sub == u"NETWORK") {
        if (message.params.size() < 3) return std::nullopt;
        if (message.params[2] == u"*") {
            reply.kind = BouncerReply::Kind::Gone;
        } else {
            reply.attributes = ReadAttributes(ToUtf8(message.params[2]));
        }
    } else if (sub == u"ADDNETWORK") {
        reply.kind = BouncerReply::Kind::Added;
    } else if (sub == u"CHANGENETWORK") {
        reply.kind = BouncerReply::Kind::Changed;
    } else if (sub == u"DELNETWORK") {
        reply.kind = BouncerReply::Kind::Removed;
    } else {
        return std::nullopt;
    }
    return reply;
}

// The answers to our own commands (Added, Changed, Removed) leave the list as it is; only NETWORK
// lines alter it.
bool ApplyBouncerReply(std::vector<BouncerNetwork>& networks, const BouncerReply& reply)
{
    const auto found =
        std::find_if(networks.begin(), networks.end(), [&](const BouncerNetwork& kept) { return kept.id == reply.id; });
    if (reply.kind == BouncerReply::Kind::Gone) {
        if (found == networks.end()) return false;
        networks.erase(found);
        return true;
    }
    if (reply.kind != BouncerReply::Kind::Network) return false;
    if (found != networks.end()) {
        // Compared afterwards as a whole, so a NETWORK line that repeats known values returns
        // false.
        const BouncerAttributes before = found->attributes;
        Merge(found->attributes, reply.attributes);
        return found->attributes != before;
    }
    if (networks.size() >= kMaxBouncerNetworks) return false;
    BouncerNetwork added{reply.id, {}};
    // Merged into an empty list rather than copied, so a new network also starts without empty
    // values or repeated keys.
    Merge(added.attributes, reply.attributes);
    networks.push_back(std::move(added));
    return true;
}

std::u16string BouncerShownText(std::u16string_view text)
{
    std::u16string label;
    for (const char16_t unit : text) {
        // Dropped units don't count towards the limit, as the cut comes after this loop. U+2028
        // and U+2029 are the line and paragraph separators, which would break a one-line label.
        if (unit < 0x20 || (unit >= 0x7F && unit < 0xA0) || unit == 0x2028 || unit == 0x2029) continue;
        label += unit;
    }
    constexpr std::size_t kMostShown = 64;
    if (label.size() > kMostShown) {
        // Never cut between the two halves of a surrogate pair.
        std::size_t cut = kMostShown;
        if (label[cut - 1] >= 0xD800 && label[cut - 1] <= 0xDBFF) --cut;
        label.resize(cut);
        label += u"…";
    }
    return label;
}

// A name made up only of control characters is empty once cleaned, so the id is shown for it too.
std::u16string BouncerNetworkLabel(const BouncerNetwork& network)
{
    std::u16string label = BouncerShownText(network.Attribute("name"));
    // The id is the bouncer's text too: shown through the same cleaning.
    if (label.empty()) label = BouncerShownText(ToUtf16(network.id));
    return label.empty() ? u"?" : label;
}

// Callers must check for the empty result before sending, as CapNegotiation::End does.
std::string BouncerBindLine(std::string_view id)
{
    return IsBouncerId(id) ? "BOUNCER BIND " + std::string(id) : std::string();
}

std::string BouncerDeleteLine(std::string_view id)
{
    return IsBouncerId(id) ? "BOUNCER DELNETWORK " + std::string(id) : std::string();
}

std::string BouncerAddLine(const BouncerAttributes& attributes)
{
    std::string line = "BOUNCER ADDNETWORK ";
    bool first = true;
    for (const auto& [key, value] : attributes) {
        // One unusable key gives up the whole line rather than sending the network without that
        // attribute; an empty value is merely left out.
        if (!IsKey(key)) return {};
        if (value.empty()) continue;
        // Line breaks are escaped; any other control character is no part of a name or an address,
        // and servers do not agree on where it ends a parameter.
        const bool control = std::any_of(value.begin(), value.end(), [](char16_t unit) {
            return unit < 0x20 && unit != u'\r' && unit != u'\n';
        });
        if (control) return {};
        if (!first) line += ';';
        first = false;
        line += key + "=" + EscapeTagValue(ToUtf8(value));
    }
    // Still true when no attribute was written, as with {name ""}: there is nothing to add.
    if (first) return {};
    return line;
}

}  // namespace parlix::engine
