// The session hooks of user scripts: the trigger check of every received line, and stopping the
// scripts of a session before its thread is joined.
#pragma once

#include "commands/command_hooks.h"

namespace parlix::scripting {

// Adds the scripts to the command processor's hooks; the app derives its page hooks from it.
class ScriptSessionHooks : public commands::CommandHooks {
public:
    void CheckTriggers(engine::ChatPageModel& page, std::string_view line,
                       const std::function<void()>& beforeRun) override;
    void StopScripts(engine::ChatPageModel& page) override;
    void SessionThreadJoined(engine::ChatPageModel& page) override;
};

}  // namespace parlix::scripting
