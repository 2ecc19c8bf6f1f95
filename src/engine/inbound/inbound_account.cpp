// Who is logged in to which account (extended-join, account-notify, account-tag, WHOX, WHOIS),
// and who is a program (the bot tag), kept on the members of every channel.
#include <optional>
#include <string>
#include <utility>

#include "engine/inbound/inbound_rules.h"
#include "engine/protocol/message_tags.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"

namespace parlix::engine::inbound {

namespace {

// Applies change to the nick's member record in every channel; true when any changed.
template <class Change>
bool ChangeMember(SERVER& session, std::u16string_view nick, const Change& change)
{
    bool changed = false;
    for (const auto& window : session.windows) {
        CHANNEL* channel = AsChannel(window.get());
        NICK* member = channel != nullptr ? FindMember(*channel, nick) : nullptr;
        if (member != nullptr) changed |= change(*member);
    }
    return changed;
}

}  // namespace

bool SetBot(SERVER& session, std::u16string_view nick, bool bot)
{
    return ChangeMember(session, nick, [bot](NICK& member) { return std::exchange(member.bot, bot) != bot; });
}

std::u16string AccountName(std::u16string_view named)
{
    return named == u"*" || named == u"0" ? std::u16string() : std::u16string(named);
}

bool SetAccount(SERVER& session, std::u16string_view nick, std::u16string_view account)
{
    return ChangeMember(session, nick, [account](NICK& member) {
        if (member.account == account) return false;
        member.account = account;
        return true;
    });
}

void OnAccount(const Context& c)
{
    if (c.message.params.empty()) return;
    if (SetAccount(c.session, c.message.source.nick, AccountName(c.message.params[0]))) {
        c.page.RaisePropertyChanged("Names");
    }
}

void FollowSenderTags(const Context& c)
{
    const Message& m = c.message;
    // Only what a user says carries these tags; a server's notice tells nothing about anyone.
    const bool said = m.command == u"PRIVMSG" || m.command == u"NOTICE";
    if (!said || m.source.host.empty()) return;
    bool changed = false;
    // With account-tag a message without the tag comes from someone logged in to no account.
    if (c.session.HasCapability("account-tag")) {
        const std::optional<std::string> account = TagValue(m.tags, "account");
        changed |= SetAccount(c.session, m.source.nick, account ? ToUtf16(*account) : std::u16string());
    }
    if (c.session.HasCapability("message-tags")) {
        const bool bot = TagValue(m.tags, "bot") || TagValue(m.tags, "draft/bot");
        changed |= SetBot(c.session, m.source.nick, bot);
    }
    if (changed) c.page.RaisePropertyChanged("Names");
}

}  // namespace parlix::engine::inbound
