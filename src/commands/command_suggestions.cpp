// The command prefixes the input box offers while its text starts with "/".
#include "commands/command_suggestions.h"

#include "commands/command_environment.h"

namespace parlix::commands {

std::vector<std::u16string> CommandSuggestions()
{
    std::vector<std::u16string> suggestions{u"/clear ", u"/ctcp ",  u"/join #", u"/me ", u"/msg ",
                                            u"/query ", u"/quote ", u"/shell "};
    if (const auto scripts = CurrentScriptCommands()) {
        for (const auto& name : scripts->CommandNames()) {
            suggestions.push_back(u"/" + name);
        }
    }
    return suggestions;
}

}  // namespace parlix::commands
