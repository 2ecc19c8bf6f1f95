// "/help": the client's commands and the user's scripts, one line each.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parlix::commands {

// text is a typed line without its "/": "help" gives an empty topic, "HELP topic" or
// "help /topic" the topic "topic"; any other line nothing.
std::optional<std::u16string> ParseHelpRequest(std::u16string_view text);

// The lines "/help" shows. Without a topic: a heading, every command's form in alphabetical
// order ("/kick [#channel] nick [reason]"), then, when there are any, a heading and "/name" for
// each script that runs by name. With a topic: the form of that command, or the line of that
// script (letter case ignored), or a line saying there is no such command.
std::vector<std::u16string> HelpLines(std::u16string_view topic, const std::vector<std::u16string>& scriptNames);

}  // namespace parlix::commands
