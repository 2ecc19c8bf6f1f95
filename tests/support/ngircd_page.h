// A session on a chat page connected to a test ngircd, registered as the given nick; the test
// thread plays the UI thread (drain `dispatcher` while waiting).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "support/queue_dispatcher.h"
#include "support/recording_chat_view.h"

namespace parlix::test {

struct NgircdPage {
    NgircdPage(std::uint16_t port, engine::SessionHooks* hooks, std::u16string nick)
        : page(dispatcher, hooks)
    {
        session->host = u"127.0.0.1";
        session->port = port;
        page.SetSession(session);
        page.SetView(&view);
        page.SetIdentitySource([nick] { return settings::IdentityValues{nick, nick, nick}; });
    }

    // Connects and waits until the server welcomed us.
    bool Register()
    {
        page.Connect();
        return dispatcher.DrainUntil([&] { return session->registration == 2; });
    }

    QueueDispatcher dispatcher;
    RecordingChatView view;
    std::shared_ptr<engine::SERVER> session = std::make_shared<engine::SERVER>();
    engine::ChatPageModel page;  // declared last: destroyed (and joined) first
};

}  // namespace parlix::test
