// The app's hooks into every session: startup commands run through the command processor.
#pragma once

#include "commands/command_hooks.h"

namespace parlix::app {

// One instance serves every chat page. The command processor's hooks run the startup
// commands; script triggers, file offers and the chatbot are wired here as their modules arrive.
class AppSessionHooks : public commands::CommandHooks {};

}  // namespace parlix::app
