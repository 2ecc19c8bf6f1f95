// The app's hooks into every session: startup commands run through the command processor.
#pragma once

#include "scripting/script_session_hooks.h"

namespace parlix::app {

// One instance serves every chat page: the startup commands (command processor), the trigger
// check and stopping of user scripts; file offers and the chatbot are wired here as their
// modules arrive.
class AppSessionHooks : public scripting::ScriptSessionHooks {};

}  // namespace parlix::app
