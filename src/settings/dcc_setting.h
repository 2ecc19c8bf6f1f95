// The file-transfer settings: the listening ports, the announced address and passive sending.
#pragma once

#include <string>
#include <string_view>

namespace parlix::settings {

// The ports a listening socket for a transfer may take; first 0: any free port.
struct DccPortRange {
    int first = 0;
    int last = 0;
    bool Any() const { return first == 0; }
};

// "5000-5010" -> {5000, 5010}; "5000" -> {5000, 5000}; blanks around the numbers are allowed.
// Empty, a number outside 1 to 65535, a range that runs backwards or any other text -> any port,
// so a mistyped setting never leaves the user without transfers.
DccPortRange ParseDccPorts(std::u16string_view text);

// `DccPorts` as read by ParseDccPorts, and as the user typed it.
DccPortRange ReadDccPorts();
std::u16string ReadDccPortsText();
void WriteDccPortsText(std::u16string_view text);

// `DccAddress`: the numeric IPv4 or IPv6 address offers name (a router's outside address, when
// it forwards the ports); empty, or text that is no numeric address: the local address of the
// server connection. Read as canonical numeric text.
std::string ReadDccAddress();
std::u16string ReadDccAddressText();
void WriteDccAddressText(std::u16string_view text);

// `DccPassive`: "1" offers files passively (port 0 and a token; the receiver listens). Off by
// default and while empty or unreadable.
bool ReadDccPassive();
void WriteDccPassive(bool passive);

// The text as a numeric address in canonical form ("2001:DB8::1" -> "2001:db8::1"), or empty.
std::string NumericAddress(std::string_view text);

// Does not save: the callers save after a change.

}  // namespace parlix::settings
