// The irc:// and ircs:// link reader. A link it accepts must name a usable server and channels
// that cannot change the join line it becomes; written back as a link (every channel byte
// percent-escaped), it must read the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "app/lib/irc_url.h"

namespace {

using parlix::app::IrcUrl;

bool IsUnsafeByte(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || c == ' ' || c == ',';
}

void Check(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "accepted link breaks a rule: %s\n", what);
    std::abort();
}

std::string LinkFor(const IrcUrl& url)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string link = url.tls ? "ircs://" : "irc://";
    // A host with a colon, or one that starts with a bracket, only reads back inside brackets.
    const bool bracketed = url.host.find(':') != std::string::npos || url.host.front() == '[';
    link += bracketed ? "[" + url.host + "]" : url.host;
    link += ":" + std::to_string(url.port) + "/";
    for (std::size_t i = 0; i < url.channels.size(); ++i) {
        if (i > 0) link += ',';
        for (const char c : url.channels[i]) {
            const auto byte = static_cast<unsigned char>(c);
            link += '%';
            link += kHex[byte >> 4];
            link += kHex[byte & 15];
        }
    }
    return link;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<IrcUrl> url =
        parlix::app::ParseIrcUrl(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!url) return 0;

    Check(!url->host.empty(), "empty host");
    Check(url->port >= 1 && url->port <= 65535, "port out of range");
    for (const char c : url->host) Check(!IsUnsafeByte(c), "unsafe byte in the host");
    for (const std::string& channel : url->channels) {
        Check(channel.size() >= 2, "channel without a name");
        for (const char c : channel) Check(!IsUnsafeByte(c), "unsafe byte in a channel");
    }
    const std::string join = parlix::app::JoinCommandFor(*url);
    Check(join.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos, "line break in the join command");

    const std::string again = LinkFor(*url);
    const std::optional<IrcUrl> reread = parlix::app::ParseIrcUrl(again);
    Check(reread && reread->host == url->host && reread->port == url->port && reread->tls == url->tls &&
              reread->channels == url->channels,
          ("written back as " + again + " it reads differently").c_str());
    return 0;
}
