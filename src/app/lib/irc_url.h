// Reads an irc:// or ircs:// link given on the command line into a server and channels to join.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parlix::app {

// What a link names: the host to connect to and the channels to join once registered.
struct IrcUrl {
    std::string host;
    int port = 6667;
    bool tls = false;
    std::vector<std::string> channels;
};

// Parses "irc://host[:port][/#chan[,#chan2]]" and the same with "ircs://" (TLS, port 6697 by
// default), as desktops hand them to a registered URL handler. Channels may be written as
// "#chan", "%23chan" or "chan" (a "#" is added). Flags of the link form ("isnick", "needpass",
// "needkey", "isserver"), user info before an "@" and a query after "?" are ignored.
// Text that could change what the joined line does (blanks, commas inside a name, control
// characters) makes the link invalid: nothing.
std::optional<IrcUrl> ParseIrcUrl(std::string_view text);

// The startup command that joins the link's channels, e.g. "/join #a,#b"; empty without channels.
std::string JoinCommandFor(const IrcUrl& url);

}  // namespace parlix::app
