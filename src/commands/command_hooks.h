// The engine hooks the command processor answers: a session's startup commands.
#pragma once

#include "engine/session/session_hooks.h"

namespace parlix::commands {

// Runs each startup command line through RunCommand aimed at the server window, as if typed
// there. The app derives its page hooks from this class and adds the other modules' overrides.
class CommandHooks : public engine::SessionHooks {
public:
    void RunStartupCommand(engine::ChatPageModel& page, std::u16string_view commandLine) override;
};

}  // namespace parlix::commands
