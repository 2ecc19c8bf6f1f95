// The command prefixes the input box offers while its text starts with "/".
#include "commands/command_suggestions.h"

#include "commands/command_environment.h"

namespace parlix::commands {

std::vector<std::u16string> CommandSuggestions()
{
    // A blank ends the words that take a parameter, so that picking one leaves the caret there.
    std::vector<std::u16string> suggestions{
        u"/away ",  u"/back",   u"/ban ",   u"/clear ", u"/ctcp ",  u"/dehalfop ", u"/deop ",   u"/devoice ",
        u"/halfop ", u"/help",  u"/ignore ", u"/invite ", u"/join #", u"/kick ",   u"/list",    u"/me ",
        u"/mode ",  u"/msg ",   u"/names",  u"/nick ",  u"/notice ", u"/op ",      u"/part",    u"/query ",
        u"/quit",   u"/quote ", u"/raw ",   u"/shell ", u"/topic ", u"/unban ",    u"/unignore ", u"/voice ",
        u"/whois "};
    if (const auto scripts = CurrentScriptCommands()) {
        for (const auto& name : scripts->CommandNames()) {
            suggestions.push_back(u"/" + name);
        }
    }
    return suggestions;
}

}  // namespace parlix::commands
