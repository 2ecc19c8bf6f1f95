// Startup commands go the same road as typed lines.
#include "app/lib/app_session_hooks.h"

#include "commands/command_processor.h"
#include "engine/chat_page_model.h"

namespace parlix::app {

void AppSessionHooks::RunStartupCommand(engine::ChatPageModel& page, std::u16string_view commandLine)
{
    // The server window is the target, whichever window the user has selected meanwhile.
    commands::RunCommand(page, std::u16string(commandLine), page.Session());
}

}  // namespace parlix::app
