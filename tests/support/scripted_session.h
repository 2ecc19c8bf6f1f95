// A session on a page model against a scripted loopback server, for tests that play the server.
#pragma once

#include <memory>

#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "support/queue_dispatcher.h"
#include "support/recording_chat_view.h"
#include "support/scripted_irc_server.h"

namespace parlix::test {

// The session points at the server and registers as "amy" (user "ident"); the test drains the
// dispatcher to let the page apply what arrived.
struct ScriptedSession {
    ScriptedSession()
    {
        session->host = u"127.0.0.1";
        session->port = server.Port();
        page = std::make_unique<engine::ChatPageModel>(dispatcher);
        page->SetSession(session);
        page->SetView(&view);
        page->SetIdentitySource([] { return settings::IdentityValues{u"amy", u"ident", u"Amy Pond"}; });
    }

    ScriptedIrcServer server;
    QueueDispatcher dispatcher;
    RecordingChatView view;
    std::shared_ptr<engine::SERVER> session = std::make_shared<engine::SERVER>();
    std::unique_ptr<engine::ChatPageModel> page;  // declared last: destroyed (and joined) first
};

}  // namespace parlix::test
