// The command prefixes the input box offers while its text starts with "/".
#pragma once

#include <string>
#include <vector>

namespace parlix::commands {

// The client's commands in alphabetical order ("/away ", "/back", … "/join #", … "/whois "), then
// "/" and the name of every script that can be run by name, in the scripts list's order.
std::vector<std::u16string> CommandSuggestions();

}  // namespace parlix::commands
