// The named-command rules of HandleMessage, one function each, and the lookups they share.
#pragma once

#include <memory>
#include <string_view>

#include "engine/model/irc_window.h"
#include "engine/protocol/message.h"

namespace parlix::engine {

class ChatPageModel;
class InboundHooks;
class SERVER;

namespace inbound {

// What every rule works on. The session is held for the whole message, so a rule may change
// the window list and still use it.
struct Context {
    ChatPageModel& page;
    SERVER& session;
    const Message& message;
    InboundHooks* hooks;  // null when the page has none
    std::string_view line;  // the message as received, for what must be echoed byte for byte
};

void OnJoin(const Context& c);
void OnNotice(const Context& c);
void OnPartOrQuit(const Context& c, bool quit);
// A KICK with fewer than two parameters is dropped.
void OnKick(const Context& c);
void OnNick(const Context& c);
void OnMode(const Context& c);
void OnPrivmsg(const Context& c);
void OnTopic(const Context& c);
void OnInvite(const Context& c);
void OnChangeHost(const Context& c);
// ":amy!a@h AWAY :lunch" marks amy away in every channel, ":amy!a@h AWAY" brings her back.
void OnAway(const Context& c);
// Marks the nick away (with the reason, when known) or back in every channel it is in; true when
// any member changed. A reason left empty while away keeps the one known before (a WHO flag says
// away without saying why).
bool MarkAway(SERVER& session, std::u16string_view nick, bool away, std::u16string_view reason);
// The account as the server names it: "*" (IRCv3) and "0" (WHOX) mean none, given as empty.
std::u16string AccountName(std::u16string_view named);
// Gives the nick that account in every channel it is in; true when any member changed.
bool SetAccount(SERVER& session, std::u16string_view nick, std::u16string_view account);
// Marks the nick as a program or not in every channel it is in; true when any member changed.
bool SetBot(SERVER& session, std::u16string_view nick, bool bot);
// ":amy!a@h ACCOUNT amy" (account-notify): amy logged in to the account amy, "ACCOUNT *" out.
void OnAccount(const Context& c);
// What the tags of any message from a user tell about it: its account (account-tag) and
// whether it is a program (the bot tag).
void FollowSenderTags(const Context& c);
void OnSetName(const Context& c);
// ERROR: the server's reason for ending the connection, kept for the disconnection lines.
void OnError(const Context& c);

// Names are compared as the server does (SERVER::SameName).
// The nick is the session's own nick.
bool IsMe(const SERVER& session, std::u16string_view nick);
// Whether name starts with one of the channel prefixes servers use ("#&+!"); a bouncer or a
// message of ours names a conversation by the other nick.
bool LooksLikeChannel(std::u16string_view name);
// A message from sender with this text names the user: it came from someone else (not the
// user, not a server) and names the user's nick or a highlight word (engine/mention_match.h).
bool NamesUser(const SERVER& session, const NICK& sender, std::u16string_view text);
// The first window of that name that is a channel (windows of other kinds are passed over).
std::shared_ptr<CHANNEL> FirstChannelNamed(const SERVER& session, std::u16string_view name);
// The last window of that name, of any kind.
std::shared_ptr<IRCWINDOW> LastWindowNamed(const SERVER& session, std::u16string_view name);
// Removes the first member with that nick; true when one was removed.
bool RemoveMember(CHANNEL& channel, std::u16string_view nick);
// The first member with that nick, or null.
NICK* FindMember(CHANNEL& channel, std::u16string_view nick);
// "\x02amy\x02": a nick as the event lines show it, bold.
std::u16string BoldNick(std::u16string_view nick);
// The head of a coming or going ("→" join, "←" part or quit, "⎈" nick change) before its whole
// sentence: colour 12 and the marker in bold, "\x02\x0312 → \x02". The bold start tells these
// lines from the notes after a plain "\x0312 ⎈ ", whatever word order the sentence has, so the
// quiet joins find the nick as the sentence's first bold word (render/quiet_events.h).
std::u16string EventHead(std::u16string_view marker);
// EventHead(marker) followed by its sentence.
std::u16string WithEventHead(std::u16string_view marker, std::u16string_view sentence);
// Removes a child window and tells the window list; nothing when it is not a child any more.
void RemoveChildWindow(ChatPageModel& page, SERVER& session, const IRCWINDOW* window);

}  // namespace inbound
}  // namespace parlix::engine
