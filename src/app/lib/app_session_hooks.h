// The app's hooks into every session: startup commands run through the command processor.
#pragma once

#include "engine/session_hooks.h"

namespace parlix::app {

// One instance serves every chat page. Script triggers, file offers and the chatbot are
// wired here as their modules arrive.
class AppSessionHooks : public engine::SessionHooks {
public:
    // Runs the line as if the user typed it in the server window.
    void RunStartupCommand(engine::ChatPageModel& page, std::u16string_view commandLine) override;
};

}  // namespace parlix::app
