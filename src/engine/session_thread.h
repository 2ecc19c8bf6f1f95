// SessionThread: the body of a session's thread: connect, register, read, cut and hand over lines.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace parlix::engine {

class ChatPageModel;
class XSOCKET;

// What a session thread needs, copied from the session on the UI thread when it starts, so the
// thread never reads the window model.
struct SessionStart {
    std::shared_ptr<XSOCKET> connection;
    std::u16string host;
    int port = 0;
    bool useTls = false;
    std::u16string password;
};

// Connects (IPv6 socket reaching IPv4 too, then an IPv4 socket), registers (PASS when a password
// is set, USER, NICK), then reads until the connection ends. Each read's complete lines go
// through the page's trigger hook and the parser on this thread; PING is answered here at once;
// the other messages of the read reach the UI thread in one post, in order. Ends with
// ConnectionEnded. Returns promptly once the page closes the connection.
void SessionThread(ChatPageModel& page, SessionStart start);

}  // namespace parlix::engine
