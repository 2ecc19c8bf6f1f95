// Which kind of network an offer's address belongs to, so an offer that points into the user's
// own machine or network is shown as such and asked about before it is accepted.
#pragma once

#include <string>
#include <string_view>

namespace parlix::dcc {

enum class AddressClass {
    Public,              // anywhere on the internet
    Loopback,            // 127.0.0.0/8: this computer
    PrivateNetwork,      // 10.0.0.0/8, 172.16.0.0/12, 192.168.0.0/16
    LinkLocal,           // 169.254.0.0/16
    SharedAddressSpace,  // 100.64.0.0/10, inside a provider's network
    Reserved,            // 0.0.0.0/8, multicast 224.0.0.0/4, 240.0.0.0/4 (broadcast included)
};

// text: an offer's address as it is kept, IPv4 ("127.0.0.1") or IPv6 ("::1", "fd00::5"; the
// ranges of IPv6 map onto the same classes). Text that is neither reads as Reserved: nothing
// that cannot be placed counts as the internet.
AddressClass ClassifyAddress(std::string_view text);

// A connection there reaches something other than a peer on the internet: the user is asked
// before it is made. Every class but Public.
bool NeedsConfirmation(AddressClass kind);

// The class in words for the files list ("loopback: this computer"); empty for Public. In the
// language of the UI strings.
std::u16string AddressClassText(AddressClass kind);

}  // namespace parlix::dcc
