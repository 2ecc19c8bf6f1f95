// A chat page with a session on a loopback connection, fed received lines through the handlers.
#pragma once

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/inbound/inbound_handler.h"
#include "engine/net/xsocket.h"
#include "engine/protocol/parse_line.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/protocol_line.h"
#include "engine/session/received_batch.h"
#include "engine/session/server.h"
#include "engine/session/session_hooks.h"
#include "support/outgoing_link.h"
#include "support/queue_dispatcher.h"
#include "support/recording_chat_view.h"
#include "support/scripted_irc_server.h"

namespace parlix::engine {

// Records every hand-off a received message makes to the higher modules.
class RecordingInboundHooks : public SessionHooks {
public:
    void RecordDccOffer(ChatPageModel&, const NICK& sender, std::string_view request) override
    {
        offers.push_back(ToUtf8(sender.nick) + " " + std::string(request));
    }
    // "nick text", with " (played back)" after a message that is not live.
    void HandOffPrivateMessage(ChatPageModel&, std::u16string_view nick, std::string_view text, bool live) override
    {
        handOffs.push_back(ToUtf8(nick) + " " + std::string(text) + (live ? "" : " (played back)"));
    }
    void RunStartupCommand(ChatPageModel&, std::u16string_view line) override { startup.push_back(ToUtf8(line)); }
    // "window sender text"
    void Attention(ChatPageModel&, const IRCWINDOW& window, std::u16string_view sender,
                   std::u16string_view text) override
    {
        attention.push_back(ToUtf8(window.name) + " " + ToUtf8(sender) + " " + ToUtf8(text));
    }

    void WindowRead(ChatPageModel&, const IRCWINDOW& window) override { windowsRead.push_back(ToUtf8(window.name)); }

    std::vector<std::string> attention;
    std::vector<std::string> windowsRead;
    std::vector<std::string> offers;
    std::vector<std::string> handOffs;
    std::vector<std::string> startup;
};

// The test thread is the UI thread. The session's own nick is "me", it is connected (not yet
// registered) to a scripted loopback server that records what the handlers send.
class InboundFixture {
public:
    InboundFixture() : page(dispatcher, &hooks)
    {
        session->SetIdentity(NICK{u"me", u"user", u"Full Name"});
        session->registration = 1;
        page.SetSession(session);
        page.SetView(&view);
        connection->Create(AF_INET);
        EXPECT_TRUE(connection->ConnectByName("127.0.0.1", server.Port()));
        EXPECT_TRUE(server.Accept());
        session->SetConnection(connection);
        link = std::make_unique<test::OutgoingLink>(*session, connection);
    }

    // Handles each line as the session thread hands it over (PING excepted: it never gets here).
    // A line written "> JOIN #c" is one the user's command sent instead: it asks for the window of
    // the join that answers it to be shown, as the command processor notes.
    void Feed(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines) {
            if (line.starts_with("> ")) {
                session->requestedJoins.Note(std::string_view(line).substr(2));
                continue;
            }
            HandleInbound(page, ParseLine(line), line, page.FreshNames());
        }
    }

    // Forgets the display lines so far and marks the point from which SentSince counts.
    void StartRecording()
    {
        session->lines.Clear();
        for (const auto& window : session->windows) window->lines.Clear();
        MarkSent("MARK-START");
    }

    // The lines the handlers sent since the latest StartRecording, in order.
    std::vector<std::string> SentSince()
    {
        MarkSent("MARK-END");
        std::vector<std::string> sent;
        bool recording = false;
        for (const std::string& line : server.Lines()) {
            if (line == "MARK-START") {
                sent.clear();
                recording = true;
            } else if (line == "MARK-END") {
                recording = false;
            } else if (recording) {
                sent.push_back(line);
            }
        }
        return sent;
    }

    // Display lines of every window: "name> text", the server window named "*", in window order.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> shown;
        for (std::size_t i = 0; i < session->lines.Size(); ++i) {
            shown.push_back("*> " + std::string(session->lines.TextUtf8(i)));
        }
        for (const auto& window : session->windows) {
            for (std::size_t i = 0; i < window->lines.Size(); ++i) {
                shown.push_back(ToUtf8(window->name) + "> " + std::string(window->lines.TextUtf8(i)));
            }
        }
        return shown;
    }

    // The model in one line: own nick, selected index, then each window with its kind, members
    // (their status characters, as the server names them, then the nick) and topic. A member
    // whose op, voice, owner or halfop flag disagrees with its statuses is marked "!"; an away
    // member is followed by "~" and the reason.
    //   "me sel=1 | #c C {@amy~lunch,+bob,me} | bob Q"
    std::string Model() const
    {
        std::string text = ToUtf8(session->Identity().nick) + " sel=" + std::to_string(session->selected);
        for (const auto& window : session->windows) {
            text += " | " + ToUtf8(window->name);
            const auto channel = AsChannel(window);
            if (!channel) {
                text += " Q";
                continue;
            }
            text += " C {";
            for (std::size_t i = 0; i < channel->nicks.size(); ++i) {
                const NICK& n = *channel->nicks[i];
                if (i > 0) text += ",";
                text += ToUtf8(n.status) + ToUtf8(n.nick) + (FlagsMatchStatus(n) ? "" : "!");
                if (n.away) text += "~" + ToUtf8(n.awayText);
            }
            text += "}";
            if (!channel->topic.empty()) text += " (" + ToUtf8(channel->topic) + ")";
        }
        return text;
    }

    test::QueueDispatcher dispatcher;
    test::RecordingChatView view;
    RecordingInboundHooks hooks;
    test::ScriptedIrcServer server;
    std::shared_ptr<XSOCKET> connection = std::make_shared<XSOCKET>();
    std::shared_ptr<SERVER> session = std::make_shared<SERVER>();
    ChatPageModel page;
    std::unique_ptr<test::OutgoingLink> link;

private:
    // The four flags are exactly the statuses of the modes o, v, q and h that the member holds.
    bool FlagsMatchStatus(const NICK& n) const
    {
        const auto holds = [&](char16_t mode) {
            const std::size_t rank = session->support.RankOfMode(mode);
            return rank != ServerSupport::kNoRank && n.status.find(session->support.RankChar(rank)) != std::u16string::npos;
        };
        return n.op == holds(u'o') && n.voice == holds(u'v') && n.owner == holds(u'q') && n.halfop == holds(u'h');
    }

    void MarkSent(std::string_view mark)
    {
        // The script lane goes out last, so the mark follows whatever the handlers queued.
        link->queue->Append(mark, OutgoingLane::Script);
        EXPECT_EQ(server.WaitForLine(mark), mark);
    }
};

// One row of a handler table: lines fed first without checking what they show or send, the
// lines under test, and everything that must follow from them.
struct HandlerCase {
    const char* name;
    std::vector<std::string> setup;
    std::vector<std::string> act;
    std::string model;               // InboundFixture::Model() afterwards
    std::vector<std::string> shown;  // display lines the act added ("window> text")
    std::vector<std::string> sent;   // protocol lines the act sent
};

// Display texts in the tables write the bold code as "{B}" and colour 12 as "{K}", which keeps
// them readable (and avoids "\x0312" being read as one character).
inline std::string Codes(std::string text)
{
    for (const auto& [mark, code] : {std::pair<std::string, std::string>{"{B}", "\x02"}, {"{K}", "\x03" "12"}}) {
        for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), code);
    }
    return text;
}

// Runs one row.
inline void RunHandlerCase(InboundFixture& f, const HandlerCase& c)
{
    f.Feed(c.setup);
    f.StartRecording();
    f.Feed(c.act);
    std::vector<std::string> shown;
    for (const std::string& line : c.shown) shown.push_back(Codes(line));
    EXPECT_EQ(f.Model(), c.model);
    EXPECT_EQ(f.Shown(), shown);
    EXPECT_EQ(f.SentSince(), c.sent);
}

// Failure messages name the row instead of dumping its bytes.
inline void PrintTo(const HandlerCase& c, std::ostream* os)
{
    *os << c.name;
}

inline std::string CaseName(const testing::TestParamInfo<HandlerCase>& info)
{
    return info.param.name;
}

}  // namespace parlix::engine
