// The IPv4 ranges that are not the internet, and their names for the user.
#include "dcc/address_class.h"

#include <arpa/inet.h>

#include <cstdint>
#include <string>

#include "settings/ui_messages.h"

namespace parlix::dcc {

namespace {

// Sorts an address given as text into a class by parsing it, first as IPv4 and then as IPv6. IPv4
// values are compared with a table of prefixes in host byte order, IPv6 ones are tested byte by
// byte, and an IPv4-mapped address goes back to the IPv4 table. The resulting class then decides
// whether the user is asked and which text is shown.
struct Range {
    std::uint32_t network;
    int prefix;
    AddressClass kind;
};

constexpr std::uint32_t Address(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    return (a << 24) | (b << 16) | (c << 8) | d;
}

// The ranges do not overlap, so their order is free. Each network must have zeros below its
// prefix, or InRange could never match it.
constexpr Range kRanges[] = {
    {Address(127, 0, 0, 0), 8, AddressClass::Loopback},
    {Address(10, 0, 0, 0), 8, AddressClass::PrivateNetwork},
    {Address(172, 16, 0, 0), 12, AddressClass::PrivateNetwork},
    {Address(192, 168, 0, 0), 16, AddressClass::PrivateNetwork},
    {Address(169, 254, 0, 0), 16, AddressClass::LinkLocal},
    {Address(100, 64, 0, 0), 10, AddressClass::SharedAddressSpace},
    {Address(0, 0, 0, 0), 8, AddressClass::Reserved},
    {Address(224, 0, 0, 0), 4, AddressClass::Reserved},
    {Address(240, 0, 0, 0), 4, AddressClass::Reserved},
};

bool InRange(std::uint32_t address, const Range& range)
{
    const std::uint32_t mask = ~std::uint32_t{0} << (32 - range.prefix);
    return (address & mask) == range.network;
}

AddressClass ClassifyIpv4(std::uint32_t address)
{
    for (const Range& range : kRanges) {
        if (InRange(address, range)) return range.kind;
    }
    return AddressClass::Public;
}

// "::1" loopback, "fe80::..." link-local, "fd00::..." a private network (unique local), "::" and
// multicast reserved, "::ffff:127.0.0.1" as the IPv4 address it maps.
AddressClass ClassifyIpv6(const in6_addr& address)
{
    const std::uint8_t* b = address.s6_addr;
    // A mapped address matches none of the tests below, so without this step a mapped loopback
    // address would come out as Public.
    if (IN6_IS_ADDR_V4MAPPED(&address)) {
        return ClassifyIpv4(Address(b[12], b[13], b[14], b[15]));
    }
    if (IN6_IS_ADDR_LOOPBACK(&address)) return AddressClass::Loopback;
    if (IN6_IS_ADDR_UNSPECIFIED(&address) || IN6_IS_ADDR_MULTICAST(&address)) return AddressClass::Reserved;
    if (IN6_IS_ADDR_LINKLOCAL(&address)) return AddressClass::LinkLocal;
    // The mask drops the lowest bit, so first bytes 0xFC and 0xFD both match.
    if ((b[0] & 0xFE) == 0xFC) return AddressClass::PrivateNetwork;
    return AddressClass::Public;
}

}  // namespace

AddressClass ClassifyAddress(std::string_view text)
{
    // inet_pton needs a terminated string, which a string_view does not promise.
    const std::string address(text);
    in_addr ipv4{};
    if (::inet_pton(AF_INET, address.c_str(), &ipv4) == 1) return ClassifyIpv4(ntohl(ipv4.s_addr));
    in6_addr ipv6{};
    if (::inet_pton(AF_INET6, address.c_str(), &ipv6) == 1) return ClassifyIpv6(ipv6);
    return AddressClass::Reserved;
}

bool NeedsConfirmation(AddressClass kind)
{
    return kind != AddressClass::Public;
}

std::u16string AddressClassText(AddressClass kind)
{
    using settings::UiMessage;
    switch (kind) {
    case AddressClass::Public:
        return {};
    case AddressClass::Loopback:
        return settings::FormatUiMessage(UiMessage::FileAddressLoopback);
    case AddressClass::PrivateNetwork:
        return settings::FormatUiMessage(UiMessage::FileAddressPrivate);
    case AddressClass::LinkLocal:
        return settings::FormatUiMessage(UiMessage::FileAddressLinkLocal);
    case AddressClass::SharedAddressSpace:
        return settings::FormatUiMessage(UiMessage::FileAddressShared);
    case AddressClass::Reserved:
        break;
    }
    // Reached by Reserved and by a value outside the enumerators, so neither goes without a text.
    return settings::FormatUiMessage(UiMessage::FileAddressReserved);
}

}  // namespace parlix::dcc
