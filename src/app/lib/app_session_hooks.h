// The app's hooks into every session: startup commands, user scripts and the chatbot.
#pragma once

#include "ai/chatbot.h"
#include "scripting/script_session_hooks.h"

namespace parlix::app {

// One instance serves every chat page: the startup commands (command processor), the trigger
// check and stopping of user scripts, and private messages to the page's chatbot; file offers
// are wired here when their module arrives.
class AppSessionHooks : public scripting::ScriptSessionHooks {
public:
    void HandOffPrivateMessage(engine::ChatPageModel& page, std::u16string_view senderNick,
                               std::string_view utf8Text) override
    {
        ai::HandOffPrivateMessage(page, senderNick, utf8Text);
    }
};

}  // namespace parlix::app
