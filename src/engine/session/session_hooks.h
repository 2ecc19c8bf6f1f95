// SessionHooks: what the engine calls in higher modules (scripts and other hand-offs).
#pragma once

#include <functional>
#include <string_view>

#include "engine/session/inbound_hooks.h"
#include "engine/store/line_time.h"

namespace parlix::engine {

class ChatPageModel;
class IRCWINDOW;

// The app wires one implementation into every chat page; tests record the calls. Every hook has
// an empty default so that each module overrides only its own. The hand-offs of received
// messages (DCC offers, the chatbot, startup commands) come from InboundHooks.
class SessionHooks : public InboundHooks {
public:
    virtual ~SessionHooks() = default;

    // Session thread: every received line (UTF-8, CR, LF and tabs stripped from both ends), before
    // the line is handled. May run scripts synchronously on this thread; a script that must wait
    // for the UI thread gives up when page.IsClosing() (see ChatPageModel::RunOnUiAndWait).
    // beforeRun must be called before the first script runs: it hands the lines received before
    // this one to the UI thread, so that what the script shows comes after them.
    virtual void CheckTriggers(ChatPageModel& page, std::string_view line, const std::function<void()>& beforeRun)
    {
        (void)page;
        (void)line;
        (void)beforeRun;
    }
    // UI thread: the page is about to join its session thread (disconnect, close, destruction).
    // Scripts still running for the session must stop, or the join would wait for them.
    virtual void StopScripts(ChatPageModel& page) { (void)page; }
    // UI thread: the session thread was joined. Unless the page is closing for good, the session
    // may connect again and its scripts may run again.
    virtual void SessionThreadJoined(ChatPageModel& page) { (void)page; }
    // UI thread: a display line (UTF-8, formatting codes kept, no CR LF at the end) was stored in
    // window, or in the server window when window is null, as happened at time (chat logs).
    virtual void LineStored(ChatPageModel& page, const IRCWINDOW* window, std::string_view utf8, LineTime time)
    {
        (void)page;
        (void)window;
        (void)utf8;
        (void)time;
    }
    // UI thread: a message received live in window asks for the user: it names the user's nick
    // or a highlight word, or it came privately (window is then the sender's query). text is
    // the message as said, without formatting codes removed. History lines never come here.
    // The app raises a desktop notification when the window is not in front of the user.
    virtual void Attention(ChatPageModel& page, const IRCWINDOW& window, std::u16string_view sender,
                           std::u16string_view text)
    {
        (void)page;
        (void)window;
        (void)sender;
        (void)text;
    }
    // UI thread: window was read to its end on another of the user's clients (the server's read
    // marker): what the app raised for it is withdrawn.
    virtual void WindowRead(ChatPageModel& page, const IRCWINDOW& window)
    {
        (void)page;
        (void)window;
    }
};

}  // namespace parlix::engine
