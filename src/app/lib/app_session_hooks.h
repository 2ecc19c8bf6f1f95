// The app's hooks into every session: startup commands, user scripts, the chatbot and file offers.
#pragma once

#include "ai/chatbot.h"
#include "dcc/files_list.h"
#include "engine/chat_page_model.h"
#include "logs/chat_logs.h"
#include "scripting/script_session_hooks.h"

namespace parlix::app {

// One instance serves every chat page: the startup commands (command processor), the trigger
// check and stopping of user scripts, private messages to the page's chatbot, file offers
// into the process-wide files list, and the chat logs.
class AppSessionHooks : public scripting::ScriptSessionHooks {
public:
    void RecordDccOffer(engine::ChatPageModel& page, const engine::NICK& sender, std::string_view request) override
    {
        (void)page;
        dcc::RecordOffer(sender, request);
    }

    void HandOffPrivateMessage(engine::ChatPageModel& page, std::u16string_view senderNick,
                               std::string_view utf8Text) override
    {
        ai::HandOffPrivateMessage(page, senderNick, utf8Text);
    }

    void LineStored(engine::ChatPageModel& page, const engine::IRCWINDOW* window, std::string_view utf8,
                    engine::LineTime time) override
    {
        logs::LogStoredLine(*page.Session(), window, utf8, time);
    }
};

}  // namespace parlix::app
