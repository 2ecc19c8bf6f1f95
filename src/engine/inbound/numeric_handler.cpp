// The numeric replies that drive a session; all other numerics are shown as received.
#include "engine/inbound/numeric_handler.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <utility>

#include "engine/inbound/inbound_rules.h"
#include "engine/net/xsocket.h"
#include "engine/protocol/nick.h"
#include "engine/protocol/parse_line.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/protocol_line.h"
#include "engine/session/session_hooks.h"
#include "settings/ui_messages.h"

namespace parlix::engine {

namespace {

constexpr int kWelcome = 1;
constexpr int kSupport = 5;
constexpr int kListStart = 321;
constexpr int kListEntry = 322;
constexpr int kListEnd = 323;
constexpr int kTopic = 332;
constexpr int kNames = 353;
constexpr int kEndOfNames = 366;
constexpr int kMotdLine = 372;
constexpr int kMotdStart = 375;
constexpr int kMotdEnd = 376;
constexpr int kNickInUse = 433;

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
    if (channel) SortNames(r, *channel);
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
    std::u16string nick = RandomRetryNick();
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

}  // namespace

void HandleNumeric(ChatPageModel& page, const Message& message, std::string_view line, bool& freshNames)
{
    const std::shared_ptr<SERVER> session = page.Session();
    if (!session) return;
    const Reply r{page, *session, message, line};
    if (message.numeric != kNames) freshNames = true;

    switch (message.numeric) {
    case kWelcome:
        // A new connection: what an earlier server announced no longer holds.
        session->support = ServerSupport();
        session->ownUser.clear();
        session->ownHost.clear();
        FollowCaseMapping(*session);
        if (!message.params.empty() && !message.params[0].empty()) session->SetNick(message.params[0]);
        MarkRegistered(r);
        ShowRaw(r);
        break;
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
    default:
        ShowRaw(r);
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
