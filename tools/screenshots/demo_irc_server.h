// A tiny loopback IRC server that greets the client and plays a short channel conversation.
#pragma once

#include <QTcpServer>

namespace parlix::tools {

// Listens on 127.0.0.1 at a free port. Once a client has sent NICK it is registered, joined to
// "#parlix" and shown a few messages, so the chat page has something to draw.
class DemoIrcServer : public QObject {
    Q_OBJECT

public:
    DemoIrcServer();
    quint16 Port() const { return m_server.serverPort(); }

private:
    void OnConnection();

    QTcpServer m_server;
};

}  // namespace parlix::tools
