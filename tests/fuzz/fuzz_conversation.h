// A live chat page fed received bytes as the session thread hands them over, for the fuzz targets
// of the inbound handlers: a registered session on a real loopback connection whose replies a
// peer takes and throws away.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/net/xsocket.h"
#include "engine/protocol/line_cutter.h"
#include "engine/protocol/parse_line.h"
#include "engine/protocol/pong_reply.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/outgoing_queue.h"
#include "engine/session/received_batch.h"
#include "engine/session/server.h"
#include "engine/session/session_hooks.h"
#include "support/outgoing_link.h"
#include "support/queue_dispatcher.h"
#include "support/recording_chat_view.h"

namespace parlix::fuzz {

using namespace std::string_view_literals;

// The handlers queue replies (CTCP answers, WHO requests...) for the server, and a writer thread
// sends them: a loopback peer takes them and throws them away, so the session's connection is
// real and never fills up.
class LoopbackPeer {
public:
    LoopbackPeer()
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(m_listener, 4) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            std::abort();
        }
        m_port = ntohs(address.sin_port);
    }

    // A connected client socket for the session; its server end stays open until Discard.
    std::shared_ptr<parlix::engine::XSOCKET> Connect()
    {
        auto connection = std::make_shared<engine::XSOCKET>();
        if (!connection->Create(AF_INET) || !connection->ConnectByName("127.0.0.1", m_port)) std::abort();
        m_accepted = accept(m_listener, nullptr, nullptr);
        if (m_accepted < 0) std::abort();
        return connection;
    }

    // Reads away what the handlers sent so far.
    void Drain() const
    {
        std::array<char, 65536> sink;
        while (recv(m_accepted, sink.data(), sink.size(), MSG_DONTWAIT) > 0) {
        }
    }

    void Discard()
    {
        Drain();
        close(m_accepted);
        m_accepted = -1;
    }

private:
    int m_listener = -1;
    int m_accepted = -1;
    std::uint16_t m_port = 0;
};

// Bytes of one read, as the session thread's receive buffer would hand them over.
constexpr std::size_t kReadBytes = 300;

class Conversation {
public:
    Conversation(test::QueueDispatcher& dispatcher, LoopbackPeer& peer) : m_page(dispatcher, &m_hooks), m_peer(peer)
    {
        m_session->SetIdentity(engine::NICK{u"me", u"user", u"Full Name"});
        m_session->registration = 1;
        m_page.SetSession(m_session);
        m_page.SetView(&m_view);
        m_connection = peer.Connect();
        m_session->SetConnection(m_connection);
        m_link = std::make_unique<test::OutgoingLink>(*m_session, m_connection);
    }
    ~Conversation() { m_peer.Discard(); }

    engine::SERVER& Session() { return *m_session; }
    engine::ChatPageModel& Page() { return m_page; }

    // Cuts bytes into reads and hands each read's lines over like the session thread.
    void Receive(test::QueueDispatcher& dispatcher, std::string_view bytes)
    {
        while (!bytes.empty()) {
            const std::string_view read = bytes.substr(0, kReadBytes);
            bytes.remove_prefix(read.size());
            auto batch = std::make_shared<engine::ReceivedBatch>();
            batch->Reset(read.size());
            m_cutter.Feed(read, [&](std::string_view line) { TakeLine(line, *batch); });
            if (!batch->Empty()) {
                dispatcher.Post([this, batch] { m_page.DeliverReceived(*batch); });
            }
            dispatcher.Drain();
            m_peer.Drain();
        }
    }

private:
    void TakeLine(std::string_view line, engine::ReceivedBatch& batch)
    {
        m_hooks.CheckTriggers(m_page, line, [] {});
        engine::Message& message = batch.Next(line.size());
        engine::ParseLine(line, message);
        if (std::u16string_view(message.command) == u"PING"sv) {
            m_link->queue->Append(engine::PongReply(line), engine::OutgoingLane::Priority);
            return;
        }
        batch.Add(line);
    }

    engine::SessionHooks m_hooks;
    test::RecordingChatView m_view;
    std::shared_ptr<engine::SERVER> m_session = std::make_shared<engine::SERVER>();
    engine::ChatPageModel m_page;
    LoopbackPeer& m_peer;
    std::shared_ptr<parlix::engine::XSOCKET> m_connection;
    // The session's outgoing queue and the writer thread that puts it on the connection.
    std::unique_ptr<test::OutgoingLink> m_link;
    engine::LineCutter m_cutter;
};

}  // namespace parlix::fuzz
