// The listening socket a transfer waits at: ours for an active offer, and the receiver's answer
// to a passive one.
#pragma once

#include <cstdint>
#include <string>

#include "settings/dcc_setting.h"

namespace parlix::dcc {

// A non-blocking socket listening at address (numeric IPv4 or IPv6 text) for one connection,
// at the first port of ports that is free (any free port when ports.Any()); port receives it.
// -1 when the address is not numeric or no port of the range can be had.
int ListenAt(const std::string& address, settings::DccPortRange ports, std::uint16_t& port);

// The connected socket, or -1 when the connection broke before it was accepted. Blocking, without
// SOCK_NONBLOCK, so the accepted socket reads and writes like a connected one.
int AcceptOne(int listenFd);

}  // namespace parlix::dcc
