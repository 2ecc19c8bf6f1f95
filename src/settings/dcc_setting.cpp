// Reading and writing the file-transfer settings.
#include "settings/dcc_setting.h"

#include <arpa/inet.h>

#include <charconv>

#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "xml/text_conversion.h"

namespace parlix::settings {

namespace {

// Strips spaces only, so a tab stays and makes the port parse fail. The result points into the
// caller's buffer, which must outlive it.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// "5000" -> 5000; anything but a port -> 0.
int PortOf(std::string_view text)
{
    text = Trimmed(text);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit and still reports success, so the
    // end check is what rejects "5000x".
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return 0;
    return value >= keys::kLowestPort && value <= keys::kHighestPort ? value : 0;
}

}  // namespace

DccPortRange ParseDccPorts(std::u16string_view text)
{
    const std::string utf8 = XMLK::ToUtf8(text);
    const std::string_view all = Trimmed(utf8);
    if (all.empty()) return {};
    const auto dash = all.find('-');
    // Without a dash, substr takes the whole text. The first dash splits, so "1-2-3" leaves "2-3"
    // for the second half, which PortOf turns into 0.
    const int first = PortOf(all.substr(0, dash));
    const int last = dash == std::string_view::npos ? first : PortOf(all.substr(dash + 1));
    // One bad half drops both: "5000-x" gives 5000 and 0, and so any port rather than 5000 alone.
    if (first == 0 || last == 0 || last < first) return {};
    return {first, last};
}

DccPortRange ReadDccPorts()
{
    return ParseDccPorts(ReadDccPortsText());
}

std::u16string ReadDccPortsText()
{
    return ReadRootText(keys::kDccPorts);
}

void WriteDccPortsText(std::u16string_view text)
{
    WriteRootText(keys::kDccPorts, text);
}

std::string NumericAddress(std::string_view text)
{
    // inet_pton needs a terminated string, which a view does not promise, hence the copy.
    const std::string host(Trimmed(text));
    in_addr ipv4{};
    in6_addr ipv6{};
    char shown[INET6_ADDRSTRLEN] = {};
    // The two families are tried in turn; a host name parses as neither and ends as the empty
    // string, with no lookup made.
    if (::inet_pton(AF_INET, host.c_str(), &ipv4) == 1) {
        return ::inet_ntop(AF_INET, &ipv4, shown, sizeof shown) != nullptr ? shown : "";
    }
    if (::inet_pton(AF_INET6, host.c_str(), &ipv6) == 1) {
        return ::inet_ntop(AF_INET6, &ipv6, shown, sizeof shown) != nullptr ? shown : "";
    }
    return {};
}

std::string ReadDccAddress()
{
    // Made canonical on each read, while the stored text stays as the user typed it.
    return NumericAddress(XMLK::ToUtf8(ReadDccAddressText()));
}

std::u16string ReadDccAddressText()
{
    return ReadRootText(keys::kDccAddress);
}

void WriteDccAddressText(std::u16string_view text)
{
    WriteRootText(keys::kDccAddress, text);
}

bool ReadDccPassive()
{
    return ParseRootInt(keys::kDccPassive).value_or(0) != 0;
}

void WriteDccPassive(bool passive)
{
    WriteRootInt(keys::kDccPassive, passive ? 1 : 0);
}

}  // namespace parlix::settings
