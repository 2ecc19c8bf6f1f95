// The engine hooks the command processor answers: a session's startup commands.
#include "commands/command_hooks.h"

#include "commands/command_processor.h"
#include "engine/session/chat_page_model.h"

namespace parlix::commands {

void CommandHooks::RunStartupCommand(engine::ChatPageModel& page, std::u16string_view commandLine)
{
    // Aimed at the server window: a startup line of plain text such as "JOIN #a" goes to the
    // server even when the user has a channel or query window selected by then.
    if (page.Session()) RunCommand(page, std::u16string(commandLine), page.Session());
}

}  // namespace parlix::commands
