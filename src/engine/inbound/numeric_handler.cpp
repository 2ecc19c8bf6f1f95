// The numeric replies that drive a session; all other numerics are shown as received.
#include "engine/inbound/numeric_handler.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <memory>
#include <random>
#include <utility>

#include "engine/inbound/bouncer_reply.h"
#include "engine/inbound/history_targets_fetch.h"
#include "engine/inbound/inbound_rules.h"
#include "engine/inbound/notify_list.h"
#include "engine/inbound/whois_reply.h"
#include "engine/net/xsocket.h"
#include "engine/protocol/nick.h"
#include "engine/protocol/parse_line.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/protocol_line.h"
#include "engine/session/session_hooks.h"
#include "settings/identity.h"
#include "settings/date_time_text.h"
#include "settings/ui_messages.h"

namespace parlix::engine {

namespace {

constexpr int kWelcome = 1;
constexpr int kSupport = 5;
constexpr int kAwayReply = 301;
constexpr int kUnaway = 305;
constexpr int kWhoReply = 352;
constexpr int kWhoxReply = 354;
constexpr int kWhoisAccount = 330;
// The token of the WHOX query our own join sends, so its replies are known from ones the user
// asked for in another form.
constexpr std::u16string_view kJoinWhoToken = u"207";
constexpr int kEndOfWho = 315;
constexpr int kNowAway = 306;
constexpr int kListStart = 321;
constexpr int kListEntry = 322;
constexpr int kListEnd = 323;
constexpr int kTopic = 332;
constexpr int kNames = 353;
constexpr int kEndOfNames = 366;
constexpr int kMotdLine = 372;
constexpr int kMotdStart = 375;
constexpr int kMotdEnd = 376;
constexpr int kNoMotd = 422;
constexpr int kNickInUse = 433;
constexpr int kTopicWhoTime = 333;
constexpr int kCannotSend = 404;
constexpr int kChannelModes = 324;
constexpr int kCreationTime = 329;

constexpr int kRegistered = 2;
constexpr std::size_t kChannelColumn = 30;

// "\x15\x02" is drawn as a horizontal rule, "\x15\x01" marks the block and draws nothing.
constexpr std::string_view kRule = "\x15\x02";
constexpr std::string_view kBlockMark = "\x15\x01";

struct Reply {
    ChatPageModel& page;
    SERVER& session;
    const Message& message;
    std::string_view line;
};

void ShowRaw(const Reply& r)
{
    r.page.AddLineUtf8(nullptr, r.line);
}

// The welcome (001-004) and the user counts (251-255, 265, 266) say nothing the prefix and our
// nick add to: they are shown as their words, ":srv 251 me :There are 5 users" as
// "There are 5 users", unless the user asked to see the lines as received.
bool IsGreeting(int numeric)
{
    return (numeric >= 1 && numeric <= 4) || (numeric >= 251 && numeric <= 255) || numeric == 265 || numeric == 266;
}

void ShowGreeting(const Reply& r)
{
    const Message& m = r.message;
    if (settings::ReadShowRawLines() || m.params.size() < 2) {
        ShowRaw(r);
        return;
    }
    std::u16string text = m.params[1];
    for (std::size_t i = 2; i < m.params.size(); ++i) text.append(u" ").append(m.params[i]);
    r.page.AddLine(nullptr, text);
}

// Every channel's member list compares nicks as the server now does.
void FollowCaseMapping(SERVER& session)
{
    for (const auto& window : session.windows) {
        if (CHANNEL* channel = AsChannel(window.get())) channel->nicks.SetCaseMapping(session.support.Mapping());
    }
}

void MarkRegistered(const Reply& r)
{
    if (r.session.registration.exchange(kRegistered) != kRegistered) r.page.Registered();
}

void RunStartupCommands(const Reply& r)
{
    if (r.session.startupDone) return;
    // Set first: a startup command that leads to another end of MOTD must not run them again.
    r.session.startupDone = true;
    InboundHooks* hooks = r.page.Hooks();
    if (hooks == nullptr) return;
    for (const std::u16string& command : SplitStartupCommands(r.session.startupCommands)) {
        hooks->RunStartupCommand(r.page, command);
    }
}

void OnMotdLine(const Reply& r)
{
    std::string& motd = r.session.motd;
    if (r.session.motdCut) return;
    if (motd.empty()) {
        motd += kRule;
        motd += "\r\n";
        motd += kBlockMark;
    }
    const std::size_t before = motd.size();
    AppendUtf8(motd, r.message.Last());
    motd += "\r\n";
    if (motd.size() <= SERVER::kMaxMotdBytes) return;
    // Past the limit: this line and every later one are left out, which the block says once.
    motd.resize(before);
    motd += ToUtf8(settings::FormatUiMessage(settings::UiMessage::MotdCut));
    motd += "\r\n";
    r.session.motdCut = true;
}

void OnMotdEnd(const Reply& r)
{
    std::string& motd = r.session.motd;
    motd += kBlockMark;
    motd += "\r\n";
    motd += kRule;
    motd += "\r\n";
    r.page.AddLineUtf8(nullptr, motd);
    MarkRegistered(r);
    RunStartupCommands(r);
    StartNotifyList(r.page, r.session);
}

// 332 "me #chan :topic": applied only to a channel we have a window for; never shown.
void OnTopicReply(const Reply& r)
{
    const Message& m = r.message;
    if (m.params.size() < 3) return;
    const auto channel = inbound::FirstChannelNamed(r.session, m.params[1]);
    if (!channel) return;
    channel->topic = m.Last();
    r.page.TopicChanged(*channel);
    r.page.AddLine(channel, u"\x03" u"12 ⎈ " + settings::FormatUiMessage(settings::UiMessage::TopicIs, {m.Last()}));
}

// "1700000000" -> "2023-11-14 22:13:20" in local time (in the locale's form once the interface
// installed it); the text itself when it is no number.
std::u16string LocalTimeText(const std::u16string& seconds)
{
    const std::string digits = ToUtf8(seconds);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 12) {
        return seconds;
    }
    return settings::DateTimeText(std::stoll(digits));
}

// 333 "me #chan amy!a@host 1700000000": who set the topic, and when, in the channel.
void OnTopicWhoTime(const Reply& r)
{
    const Message& m = r.message;
    if (m.params.size() < 4) {
        ShowRaw(r);
        return;
    }
    const auto channel = inbound::FirstChannelNamed(r.session, m.params[1]);
    if (!channel) {
        ShowRaw(r);
        return;
    }
    const std::u16string& setter = m.params[2];
    const std::u16string nick = setter.substr(0, setter.find(u'!'));
    r.page.AddLine(channel, u"\x03" u"12 ⎈ " + settings::FormatUiMessage(settings::UiMessage::TopicSetBy,
                                                                        {nick, LocalTimeText(m.params[3])}));
}

// One names entry into the channel's list: "@+amy" adds amy as op and voice. A nick listed
// already keeps its place and gains the statuses named here; an entry of status characters
// alone names nobody.
void AddNamesEntry(CHANNEL& channel, const ServerSupport& support, std::string_view entry)
{
    NICK named = NickFromNamesEntry(entry, support);
    if (named.nick.empty()) return;
    NICK* listed = channel.nicks.Find(named.nick);
    if (listed == nullptr) {
        channel.nicks.push_back(std::make_shared<NICK>(std::move(named)));
        return;
    }
    for (const char16_t status : named.status) SetStatus(*listed, support, support.RankOfChar(status), true);
}

// 353 "me = #chan :@amy +bob": members added in order; sorted and announced at 366. The first
// 353 after any other numeric starts a names round; each channel's list starts afresh at its
// first reply of a round, so one bare NAMES answered for several channels fills each once.
void OnNames(const Reply& r, bool& freshNames)
{
    const Message& m = r.message;
    if (m.params.size() < 3) {
        ShowRaw(r);
        return;
    }
    if (freshNames) {
        ++r.session.namesRound;
        freshNames = false;
    }
    const auto channel = inbound::FirstChannelNamed(r.session, m.params[2]);
    if (!channel) return;
    if (channel->namesRound != r.session.namesRound) {
        channel->nicks.clear();
        channel->namesRound = r.session.namesRound;
    }
    const std::string names = ToUtf8(m.Last());
    std::string_view rest = names;
    while (!rest.empty()) {
        const std::size_t blank = std::min(rest.find(' '), rest.size());
        // Blank runs and a trailing blank (some servers end the list with one) name nobody.
        if (blank > 0) AddNamesEntry(*channel, r.session.support, rest.substr(0, blank));
        rest.remove_prefix(std::min(blank + 1, rest.size()));
    }
}

void SortNames(const Reply& r, CHANNEL& channel)
{
    const ServerSupport& support = r.session.support;
    channel.nicks.StableSort([&](const NICK& a, const NICK& b) { return NickComesBeforeByRank(a, b, support); });
    r.page.RaisePropertyChanged("Names");
}

// 366 "me #chan :End": the channel's list is complete. "366 me * :End" ends a bare NAMES and with
// it every list of the latest names round.
void OnEndOfNames(const Reply& r)
{
    const Message& m = r.message;
    if (m.params.size() < 2) {
        ShowRaw(r);
        return;
    }
    if (m.params[1] == u"*") {
        for (const auto& window : r.session.windows) {
            CHANNEL* channel = AsChannel(window.get());
            if (channel != nullptr && channel->namesRound == r.session.namesRound) SortNames(r, *channel);
        }
        return;
    }
    const auto channel = inbound::FirstChannelNamed(r.session, m.params[1]);
    if (!channel) return;
    SortNames(r, *channel);
    if (std::exchange(channel->joinWhoWanted, false)) {
        channel->joinWhoAsked = true;
        // WHOX: token, channel, user, host, nick, flags, account, full name.
        const std::u16string fields = r.session.support.Whox() ? u" %tcuhnfar," + std::u16string(kJoinWhoToken) : u"";
        SendProtocolLine(r.session, u"WHO " + channel->name + fields);
    }
    std::size_t operators = 0;
    for (std::size_t i = 0; i < channel->nicks.size(); ++i) {
        if (channel->nicks[i]->op || channel->nicks[i]->owner) ++operators;
    }
    r.page.AddLine(channel, u"\x03" u"12 ⎈ " + settings::FormatUiMessage(settings::UiMessage::ChannelUsers,
                                                                        {ToUtf16(std::to_string(channel->nicks.size())),
                                                                         ToUtf16(std::to_string(operators))}));
}

// A server that announces a shorter NICKLEN than the nick registered with (cut to the length
// most servers take) may refuse it later: the nick is cut to the server's length at once.
void FollowNickLength(const Reply& r)
{
    const std::size_t most = r.session.support.NickLength();
    const std::u16string& nick = r.session.Identity().nick;
    if (most == 0 || r.session.registration.load() != kRegistered) return;
    std::u16string cut = CutNick(nick, most);
    if (cut == nick || cut.empty()) return;
    SendProtocolLine(r.session, u"NICK " + cut, OutgoingLane::Priority);
    r.page.AddLine(nullptr, u"\x03" u"04" + settings::FormatUiMessage(settings::UiMessage::NickCut,
                                                                      {cut, ToUtf16(std::to_string(most))}));
}

// 005 "me PREFIX=(ov)@+ CASEMAPPING=ascii :are supported": the tokens the handlers use.
void OnSupport(const Reply& r)
{
    const Message& m = r.message;
    for (std::size_t i = 1; i < m.params.size(); ++i) {
        // The closing text ("are supported by this server") is words, not tokens.
        if (m.params[i].find(u' ') == std::u16string::npos) r.session.support.ApplyToken(m.params[i]);
        if (m.params[i].starts_with(u"NETWORK=") && m.params[i].size() > 8) {
            r.session.networkName = m.params[i].substr(8);
            r.page.RaisePropertyChanged("WindowList");
        }
    }
    FollowCaseMapping(r.session);
    FollowNickLength(r);
}

void OnNickInUse(const Reply& r)
{
    if (r.session.registration.load() == kRegistered) {
        ShowRaw(r);
        return;
    }
    // The user's alternatives first, then a random nick as the last resort.
    std::vector<std::u16string>& retries = r.session.nickRetries;
    std::u16string nick;
    if (!retries.empty()) {
        nick = std::move(retries.front());
        retries.erase(retries.begin());
    } else {
        nick = RandomRetryNick();
    }
    const std::u16string& inUse = r.message.params.size() >= 2 ? r.message.params[1] : r.session.Identity().nick;
    r.page.AddLine(nullptr, u"\x03" u"12" + settings::FormatUiMessage(settings::UiMessage::NickInUseTrying, {inUse, nick}));
    SendProtocolLine(r.session, u"NICK " + nick, OutgoingLane::Priority);
    r.page.AddLine(nullptr, u"\x03" u"12NICK: " + nick);
    r.session.SetNick(std::move(nick));
}

// A topic past the bound keeps its first characters and ends in "…".
std::string ListedTopic(std::u16string_view topic)
{
    std::string utf8 = ToUtf8(topic);
    if (utf8.size() <= SERVER::kMaxChannelListTopicBytes) return utf8;
    utf8.resize(Utf8Prefix(utf8, SERVER::kMaxChannelListTopicBytes).size());
    utf8 += "\xe2\x80\xa6";  // "…"
    return utf8;
}

void OnListEntry(const Reply& r)
{
    const Message& m = r.message;
    if (m.params.size() < 3) return;
    SERVER& session = r.session;
    // A server (or whoever answers in its place) may send replies of any size and number: the
    // list keeps what fits in its bounds, and the display says how many were left out.
    ChannelListEntry entry{ToUtf8(m.params[1]), ListedTopic(m.Last()), NumericValue(ToUtf8(m.params[2]))};
    const std::size_t bytes = entry.channel.size() + entry.topic.size() + sizeof(ChannelListEntry);
    if (session.channelList.size() >= SERVER::kMaxChannelListEntries ||
        session.channelListBytes + bytes > SERVER::kMaxChannelListBytes) {
        ++session.channelListLeftOut;
        return;
    }
    session.channelListBytes += bytes;
    session.channelList.push_back(std::move(entry));
}

void OnListEnd(const Reply& r)
{
    if (!r.session.channelList.empty()) {
        if (const auto window = r.page.OpenQuery(u"ChannelList")) {
            r.page.AddLineUtf8(window, FormatChannelList(r.session.channelList, r.session.channelListLeftOut));
        }
    }
    ShowRaw(r);
}

// Where a reply about name (a channel or a nick) is told: that name's window when there is one,
// else the window the user is in (null: the server window).
std::shared_ptr<IRCWINDOW> ReplyWindow(const Reply& r, std::u16string_view name)
{
    if (auto window = inbound::LastWindowNamed(r.session, name)) return window;
    return ActiveWindow(r.session);
}

// The server's replies a user meets daily, in words, besides the raw line in the server window.
// Each names the parameter its sentence is about ("me #c :Cannot send" -> params[1]).
struct WordedReply {
    int numeric;
    settings::UiMessage message;
    bool secondArgument;  // the sentence also names params[2]
};
constexpr WordedReply kWorded[] = {
    {401, settings::UiMessage::NoSuchNick, false},       {403, settings::UiMessage::NoSuchChannel, false},
    {405, settings::UiMessage::TooManyChannels, false},  {442, settings::UiMessage::NotOnChannel, false},
    {461, settings::UiMessage::NeedMoreParams, false},   {471, settings::UiMessage::ChannelFull, false},
    {473, settings::UiMessage::InviteOnly, false},       {474, settings::UiMessage::BannedFromChannel, false},
    {475, settings::UiMessage::WrongChannelKey, false},  {477, settings::UiMessage::NeedRegisteredNick, false},
    {478, settings::UiMessage::ListFull, true},          {482, settings::UiMessage::NotChannelOperator, false},
    {421, settings::UiMessage::UnknownCommand, false},   {432, settings::UiMessage::NickNotValid, false},
    {436, settings::UiMessage::NickCollision, false},    {301, settings::UiMessage::UserIsAway, true},
    {305, settings::UiMessage::NoLongerAway, false},     {306, settings::UiMessage::NowAway, false},
    {341, settings::UiMessage::Inviting, true},
};

// True when the numeric is one of kWorded and its line was added.
bool ShowWorded(const Reply& r)
{
    const Message& m = r.message;
    const auto found = std::ranges::find(kWorded, m.numeric, &WordedReply::numeric);
    if (found == std::end(kWorded)) return false;
    // "me :You are now marked as away" names nothing; the others name params[1] (and params[2]).
    const bool namesSomething = found->message != settings::UiMessage::NoLongerAway &&
                                found->message != settings::UiMessage::NowAway;
    // A reply short of what it names is not worded (the raw line still shows).
    const std::size_t needed = !namesSomething ? 1u : (found->secondArgument || m.numeric == 341) ? 3u : 2u;
    if (m.params.size() < needed) return false;
    // 301 "me amy :lunch" and 478 "me #c b :full": the second argument is the last one there.
    const std::u16string& second = found->secondArgument ? m.params[2] : m.Last();
    const std::u16string text =
        namesSomething ? settings::FormatUiMessage(found->message, {m.params[1], second})
                       : settings::FormatUiMessage(found->message);
    // An invitation goes out for a channel; it is told where the user is.
    const std::u16string& about = m.numeric == 341 ? m.params[2] : namesSomething ? m.params[1] : m.params[0];
    r.page.AddLine(ReplyWindow(r, about), u"\x03" u"04 ⎈ " + text);
    return true;
}

// 404 "me #c :Cannot send to channel": our message did not reach the channel, which the
// channel's window says right below it, with the server's reason.
void OnCannotSend(const Reply& r)
{
    const Message& m = r.message;
    ShowRaw(r);
    if (m.params.size() < 2) return;
    r.page.AddLine(ReplyWindow(r, m.params[1]),
                   u"\x03" u"04 ⎈ " + settings::FormatUiMessage(settings::UiMessage::NotDelivered, {m.Last()}));
}

// 324 "me #c +nt" and 329 "me #c 1700000000", after "/mode #c".
void OnChannelModes(const Reply& r)
{
    const Message& m = r.message;
    ShowRaw(r);
    if (m.params.size() < 3) return;
    std::u16string modes = m.params[2];
    for (std::size_t i = 3; i < m.params.size(); ++i) modes.append(u" ").append(m.params[i]);
    const std::u16string text =
        m.numeric == kChannelModes
            ? settings::FormatUiMessage(settings::UiMessage::ChannelModes, {m.params[1], modes})
            : settings::FormatUiMessage(settings::UiMessage::ChannelCreated, {m.params[1], LocalTimeText(m.params[2])});
    r.page.AddLine(ReplyWindow(r, m.params[1]), u"\x03" u"12 ⎈ " + text);
}

}  // namespace

// True for a 352 or 315 answering the WHO our own join asked (CHANNEL::joinWhoAsked): its
// lines stay out of view, and its end (315) ends the quiet.
bool AnswersOwnWho(const Reply& r)
{
    const Message& m = r.message;
    if (m.params.size() < 2) return false;
    const auto channel = inbound::FirstChannelNamed(r.session, m.params[1]);
    if (!channel || !channel->joinWhoAsked) return false;
    if (m.numeric == kEndOfWho) channel->joinWhoAsked = false;
    return true;
}

// 354 "me 207 #c amy host.example amy H@ amyaccount :Amy Pond", the WHOX reply to our own join
// (fields t c u h n f a r): the member's user and host, and in every channel its away state
// (H here, G gone), its account ("0": none) and whether it is a program (the server's BOT mode
// among the flags). Replies with another token, or fewer fields, are shown as received.
void OnWhoxReply(const Reply& r)
{
    const Message& m = r.message;
    if (m.params.size() < 8 || m.params[1] != kJoinWhoToken || m.params[6].empty()) {
        ShowRaw(r);
        return;
    }
    const std::u16string& nick = m.params[5];
    bool changed = false;
    if (const auto channel = inbound::FirstChannelNamed(r.session, m.params[2])) {
        if (NICK* member = inbound::FindMember(*channel, nick)) {
            changed = member->user != m.params[3] || member->host != m.params[4];
            member->user = m.params[3];
            member->host = m.params[4];
        }
    }
    const std::u16string& flags = m.params[6];
    if (flags.front() == u'G' || flags.front() == u'H') {
        changed |= inbound::MarkAway(r.session, nick, flags.front() == u'G', {});
    }
    changed |= inbound::SetAccount(r.session, nick, inbound::AccountName(m.params[7]));
    if (const char16_t bot = r.session.support.BotMode(); bot != 0) {
        changed |= inbound::SetBot(r.session, nick, flags.find(bot, 1) != std::u16string::npos);
    }
    if (changed) r.page.RaisePropertyChanged("Names");
}

// The away marks of the nick list follow every reply that tells who is away: 301 "me amy
// :lunch" (a message to amy, or a WHOIS), 352 "me #c u h srv amy G :0 Amy" (its flags start
// with H for here or G for gone) and our own 305/306.
void FollowAwayMarks(const Reply& r)
{
    const Message& m = r.message;
    bool changed = false;
    if (m.numeric == kAwayReply && m.params.size() >= 3) {
        changed = inbound::MarkAway(r.session, m.params[1], true, m.params[2]);
    } else if (m.numeric == kWhoReply && m.params.size() >= 7 && !m.params[6].empty()) {
        const char16_t here = m.params[6].front();
        if (here == u'G' || here == u'H') changed = inbound::MarkAway(r.session, m.params[5], here == u'G', {});
    } else if (m.numeric == kUnaway || m.numeric == kNowAway) {
        changed = inbound::MarkAway(r.session, r.session.Identity().nick, m.numeric == kNowAway, {});
    }
    if (changed) r.page.RaisePropertyChanged("Names");
}

void HandleNumeric(ChatPageModel& page, const Message& message, std::string_view line, bool& freshNames)
{
    const std::shared_ptr<SERVER> session = page.Session();
    if (!session) return;
    const Reply r{page, *session, message, line};
    if (message.numeric != kNames) freshNames = true;
    FollowAwayMarks(r);
    if (TakeNotifyReply(page, *session, message)) return;
    // Without a message of the day, this ends registration instead of 376.
    if (message.numeric == kNoMotd) StartNotifyList(page, *session);
    // 330 "me amy amyaccount :is logged in as" (WHOIS) names the account the nick list keeps.
    if (message.numeric == kWhoisAccount && message.params.size() >= 3 &&
        inbound::SetAccount(*session, message.params[1], inbound::AccountName(message.params[2]))) {
        page.RaisePropertyChanged("Names");
    }

    switch (message.numeric) {
    case kWelcome: {
        // A new connection: what an earlier server announced no longer holds.
        session->support = ServerSupport();
        session->ownUser.clear();
        session->ownHost.clear();
        const bool wasAway = std::exchange(session->away, false);
        session->networkName.clear();
        session->notifyStarted = false;
        FollowCaseMapping(*session);
        if (!message.params.empty() && !message.params[0].empty()) session->SetNick(message.params[0]);
        MarkRegistered(r);
        if (AskBouncerNetworks(*session)) r.page.RaisePropertyChanged("BouncerNetworks");
        AskHistoryTargets(*session);
        if (wasAway) page.RaisePropertyChanged("Away");
        ShowGreeting(r);
        break;
    }
    case kSupport:
        OnSupport(r);
        ShowRaw(r);
        break;
    case kMotdStart:
        session->motd.clear();
        session->motdCut = false;
        break;
    case kMotdLine:
        OnMotdLine(r);
        break;
    case kMotdEnd:
        OnMotdEnd(r);
        break;
    case kTopic:
        OnTopicReply(r);
        break;
    case kNames:
        OnNames(r, freshNames);
        break;
    case kEndOfNames:
        OnEndOfNames(r);
        break;
    case kNickInUse:
        OnNickInUse(r);
        break;
    case kUnaway:
    case kNowAway:
        // The server's word is what counts: an AWAY it refused changes nothing.
        session->away = message.numeric == kNowAway;
        page.RaisePropertyChanged("Away");
        ShowRaw(r);
        ShowWorded(r);
        break;
    case kWhoReply:
    case kEndOfWho:
        if (!AnswersOwnWho(r)) ShowRaw(r);
        break;
    case kWhoxReply:
        OnWhoxReply(r);
        break;
    case kListStart:
        session->channelList.clear();
        session->channelListBytes = 0;
        session->channelListLeftOut = 0;
        break;
    case kListEntry:
        OnListEntry(r);
        break;
    case kListEnd:
        OnListEnd(r);
        break;
    case kTopicWhoTime:
        OnTopicWhoTime(r);
        break;
    case kCannotSend:
        OnCannotSend(r);
        break;
    case kChannelModes:
    case kCreationTime:
        OnChannelModes(r);
        break;
    default:
        if (IsGreeting(message.numeric)) {
            ShowGreeting(r);
            break;
        }
        ShowRaw(r);
        if (!ShowWhoisReply(page, *session, message)) ShowWorded(r);
        break;
    }
}

std::vector<std::u16string> SplitStartupCommands(std::u16string_view text)
{
    constexpr std::u16string_view kTrimmed = u"\r\n\t";
    std::vector<std::u16string> commands;
    while (!text.empty()) {
        const std::size_t cr = std::min(text.find(u'\r'), text.size());
        std::u16string_view piece = text.substr(0, cr);
        text.remove_prefix(std::min(cr + 1, text.size()));
        const std::size_t first = piece.find_first_not_of(kTrimmed);
        if (first == std::u16string_view::npos) continue;
        piece = piece.substr(first, piece.find_last_not_of(kTrimmed) - first + 1);
        commands.emplace_back(piece);
    }
    return commands;
}

std::string FormatChannelList(const std::vector<ChannelListEntry>& entries, std::size_t leftOut)
{
    std::string text(kBlockMark);
    for (const ChannelListEntry& entry : entries) {
        char users[16];
        std::snprintf(users, sizeof users, "%03i ", entry.users);
        text += users;
        text += "\x02 ";
        text += entry.channel;
        text += " \x02 ";
        if (entry.channel.size() < kChannelColumn) text.append(kChannelColumn - entry.channel.size(), ' ');
        text += entry.topic;
        text += "\r\n";
    }
    if (leftOut > 0) {
        const std::u16string count = ToUtf16(std::to_string(leftOut));
        text += ToUtf8(settings::FormatUiMessage(settings::UiMessage::ChannelsLeftOut, {count}));
        text += "\r\n";
    }
    text += kBlockMark;
    return text;
}

std::u16string RandomRetryNick()
{
    std::random_device source;
    std::uniform_int_distribution<int> digits(100000, 999999);
    return u"nick" + ToUtf16(std::to_string(digits(source)));
}

}  // namespace parlix::engine
