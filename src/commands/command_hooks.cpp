// The engine hooks the command processor answers: a session's startup commands.
#include "commands/command_hooks.h"

#include "commands/command_processor.h"

namespace parlix::commands {

void CommandHooks::RunStartupCommand(engine::ChatPageModel& page, std::u16string_view commandLine)
{
    RunCommand(page, std::u16string(commandLine));
}

}  // namespace parlix::commands
