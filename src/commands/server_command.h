// The server commands the client knows by name: typed forms with their defaults, as protocol lines.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace parlix::commands {

// Where a command was typed.
struct CommandPlace {
    std::u16string channel;  // the selected channel, empty when none is selected
    std::u16string query;    // the selected query's nick, empty when none is selected
    std::u16string quitReason = u"Leaving";
    // The host of a member of the selected channel by nick, empty when unknown ("/ban bob" bans
    // his host); none: no host is known.
    std::function<std::u16string(std::u16string_view nick)> hostOf;
};

// The protocol lines to queue, in order. Message text ("/notice") is marked so that it is cut
// into several messages when too long rather than refused.
struct WireLines {
    std::vector<std::u16string> lines;
    bool operator==(const WireLines&) const = default;
};
// "/notice target text": sent as message text.
struct NoticeText {
    std::u16string target;
    std::u16string text;
    bool operator==(const NoticeText&) const = default;
};
// A needed parameter is missing: the command's form, to show ("/kick nick [reason]").
struct CommandUsage {
    std::u16string synopsis;
    bool operator==(const CommandUsage&) const = default;
};
// The command acts on a channel, none was named and no channel is selected: the command word.
struct ChannelNeeded {
    std::u16string command;
    bool operator==(const ChannelNeeded&) const = default;
};

using ServerCommand = std::variant<WireLines, NoticeText, CommandUsage, ChannelNeeded>;

// text is the typed line without its "/". Nothing when the word is none of the commands below,
// which then goes to the server as it stands. A channel is a word starting with "#" or "&".
//
// The trailing-parameter rule: a last parameter holding a blank gets its ":"; one that starts
// with ":" already is sent as typed. A line that needs neither a default nor a ":" goes out
// exactly as typed (word case, blanks and all), so the lines menus and scripts have always sent
// ("/MODE #c +o bob", "/TOPIC #c :text", "/KICK #c bob :reason") reach the server unchanged.
//   "/topic some text"       in #c  -> "topic #c :some text"
//   "/topic #d two words"           -> "topic #d :two words"
//   "/topic"                 in #c  -> "topic #c" (asks for it)
//   "/away back in ten"             -> "away :back in ten"     "/back" -> "AWAY"
//   "/part"                  in #c  -> "part #c"               "/part bye all" -> "part #c :bye all"
//   "/quit"                         -> "quit :Leaving" (the reason setting)
//   "/kick bob go away"      in #c  -> "kick #c bob :go away"
//   "/ban bob"               in #c  -> "MODE #c +b *!*@host" (bob's host), else "MODE #c +b bob!*@*"
//   "/unban *!*@h"           in #c  -> "MODE #c -b *!*@h"
//   "/op a b c d"            in #c  -> "MODE #c +ooo a b c", "MODE #c +o d" (three a line)
//   "/invite bob"            in #c  -> "invite bob #c"
//   "/mode +m"               in #c  -> "mode #c +m"            "/mode"   -> "mode #c"
//   "/whois"                 in a query with bob -> "whois bob"
//   "/names"                 in #c  -> "names #c"
//   "/raw" and "/quote" are not here: they send their text unchanged.
std::optional<ServerCommand> TranslateServerCommand(std::u16string_view text, const CommandPlace& place);

// One line per client command for "/help": its form, as the table above knows it.
struct CommandForm {
    std::u16string_view word;
    std::u16string_view synopsis;
};
const std::vector<CommandForm>& ServerCommandForms();

}  // namespace parlix::commands
