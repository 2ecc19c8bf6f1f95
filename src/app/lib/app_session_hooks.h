// The app's hooks into every session: startup commands, user scripts, the chatbot, file offers and
// desktop notifications.
#pragma once

#include "ai/chatbot.h"
#include "app/lib/desktop_notifications.h"
#include "dcc/offer.h"
#include "dcc/offer_intake.h"
#include "engine/session/chat_page_model.h"
#include "logs/chat_logs.h"
#include "scripting/script_session_hooks.h"

namespace parlix::app {

// One instance serves every chat page: the startup commands (command processor), the trigger
// check and stopping of user scripts, private messages to the page's chatbot, file offers
// into the process-wide files list, the chat logs, and desktop notifications once they are set.
class AppSessionHooks : public scripting::ScriptSessionHooks {
public:
    void SetNotifications(DesktopNotifications* notifications) { m_notifications = notifications; }

    void RecordDccOffer(engine::ChatPageModel& page, const engine::NICK& sender, std::string_view request) override
    {
        if (dcc::TakeOffer(page, sender, request) != dcc::OfferOutcome::Recorded || !m_notifications) return;
        const dcc::OfferReading reading = dcc::ReadOffer(request);
        m_notifications->FileOffer(page, sender.nick, reading.offer.fileName, reading.offer.size);
    }

    void HandOffPrivateMessage(engine::ChatPageModel& page, std::u16string_view senderNick,
                               std::string_view utf8Text, bool live) override
    {
        ai::HandOffPrivateMessage(page, senderNick, utf8Text, live);
    }

    void LineStored(engine::ChatPageModel& page, const engine::IRCWINDOW* window, std::string_view utf8,
                    engine::LineTime time) override
    {
        logs::LogStoredLine(*page.Session(), window, utf8, time);
    }

    void Attention(engine::ChatPageModel& page, const engine::IRCWINDOW& window, std::u16string_view sender,
                   std::u16string_view text) override
    {
        if (m_notifications) m_notifications->Attention(page, window, sender, text);
    }

    void WindowRead(engine::ChatPageModel&, const engine::IRCWINDOW& window) override
    {
        if (m_notifications) m_notifications->Withdraw(window);
    }

private:
    DesktopNotifications* m_notifications = nullptr;
};

}  // namespace parlix::app
