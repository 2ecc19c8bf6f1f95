// InboundHooks: where received messages leave the engine for higher modules (DCC, chatbot,
// command processor).
#pragma once

#include <string_view>

#include "engine/protocol/nick.h"

namespace parlix::engine {

class ChatPageModel;

// Called by the received-message handlers on the UI thread. Every hook has an empty default so
// that each module overrides only its own; the app wires one object per chat page.
class InboundHooks {
public:
    virtual ~InboundHooks() = default;

    // A "DCC TSEND" or "DCC SEND" file offer, or a resume's "DCC RESUME" request or "DCC ACCEPT"
    // answer, in a PRIVMSG, to a channel or to us. request is the CTCP text
    // after its leading U+0001 (UTF-8, the closing U+0001 still attached). Nothing is shown or
    // sent for an offer.
    virtual void RecordDccOffer(ChatPageModel& page, const NICK& sender, std::string_view request)
    {
        (void)page;
        (void)sender;
        (void)request;
    }

    // A plain private message to us (never a channel message or CTCP request). The chatbot takes
    // it when the page's AI chat mode is on and its chatbot runs; otherwise it does nothing.
    // live is false for a message played back rather than sent just now (IsPlayedBack): a
    // bouncer's replay of what was said before, which nothing should answer again.
    virtual void HandOffPrivateMessage(ChatPageModel& page, std::u16string_view senderNick,
                                       std::string_view utf8Text, bool live)
    {
        (void)page;
        (void)senderNick;
        (void)utf8Text;
        (void)live;
    }

    // One startup command line (the session's "Auto" text, cut at CR and trimmed), to be run as
    // if typed in the server window. Called in order, once per session object, at the first end
    // of the message of the day.
    virtual void RunStartupCommand(ChatPageModel& page, std::u16string_view commandLine)
    {
        (void)page;
        (void)commandLine;
    }
};

}  // namespace parlix::engine
