// The networks of a bouncer that offers them (soju.im/bouncer-networks): its replies read, its
// commands written, and the list a session keeps of them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/protocol/message.h"

namespace parlix::engine {

// Attributes as the bouncer names them ("name", "state", "host", "port", "tls", "nickname",
// "error", ...), values unescaped; an empty value in an update removes the attribute.
using BouncerAttributes = std::vector<std::pair<std::string, std::u16string>>;

// One network of the bouncer.
struct BouncerNetwork {
    std::string id;
    BouncerAttributes attributes;

    // The attribute's value, or empty text.
    std::u16string Attribute(std::string_view key) const;
};

// What a BOUNCER line from the bouncer says.
struct BouncerReply {
    enum class Kind {
        Network,  // a network listed, added or changed: its attributes (or the changed ones)
        Gone,     // "BOUNCER NETWORK <id> *": the network was removed
        Added,    // the answer to our ADDNETWORK: the new network's id
        Changed,  // the answer to CHANGENETWORK
        Removed,  // the answer to our DELNETWORK
    };
    Kind kind = Kind::Network;
    std::string id;
    BouncerAttributes attributes;
};

// The bounds on what a bouncer may make us keep: more is dropped.
inline constexpr std::size_t kMaxBouncerNetworks = 500;
inline constexpr std::size_t kMaxBouncerAttributes = 32;
inline constexpr std::size_t kMaxBouncerIdBytes = 64;
inline constexpr std::size_t kMaxBouncerValueUnits = 512;

// Reads a BOUNCER line; nothing for another command, a subcommand we do not take or an id that
// is empty, longer than kMaxBouncerIdBytes or not one printable word:
//   "BOUNCER NETWORK 42 name=Libera;state=connected" -> {Network, "42", {name Libera, state connected}}
//   "BOUNCER NETWORK 42 name=A\sB;error="           -> {Network, "42", {name "A B", error ""}}
//   "BOUNCER NETWORK 42 *"                           -> {Gone, "42"}
//   "BOUNCER ADDNETWORK 43", "BOUNCER DELNETWORK 42" -> {Added, "43"}, {Removed, "42"}
// At most kMaxBouncerAttributes attributes are read, keys of letters, digits, "-", "_", "/" and
// ".", values cut to kMaxBouncerValueUnits.
std::optional<BouncerReply> ParseBouncerReply(const Message& message);

// Applies a Network or Gone reply to the list: a new network is appended (unless the list holds
// kMaxBouncerNetworks already: false), a known one takes the attributes given (an empty value
// removes one), a gone one leaves. True when the list changed.
bool ApplyBouncerReply(std::vector<BouncerNetwork>& networks, const BouncerReply& reply);

// Text the bouncer sent, fit for a label: without control characters, at most 64 characters
// (and "…" after them).
std::u16string BouncerShownText(std::u16string_view text);

// The network's name for the user: its "name" without control characters and cut to 64
// characters, else its id in the same way, else "?".
std::u16string BouncerNetworkLabel(const BouncerNetwork& network);

// The commands we send; empty for an id or attribute that could not be sent as it is (a value
// with a control character other than a line break, which is escaped).
//   "42" -> "BOUNCER BIND 42";  "42" -> "BOUNCER DELNETWORK 42"
//   {host irc.example.org, name "My net"} -> "BOUNCER ADDNETWORK host=irc.example.org;name=My\snet"
std::string BouncerBindLine(std::string_view id);
std::string BouncerDeleteLine(std::string_view id);
std::string BouncerAddLine(const BouncerAttributes& attributes);

// Whether id is one the bouncer could have given: 1 to kMaxBouncerIdBytes printable bytes, no
// space, no leading ":".
bool IsBouncerId(std::string_view id);

}  // namespace parlix::engine
