// The numeric replies that drive a session; all other numerics are shown as received.
#include "engine/numeric_handler.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

#include "engine/chat_page_model.h"
#include "engine/inbound_rules.h"
#include "engine/parse_line.h"
#include "engine/protocol_line.h"
#include "engine/session_hooks.h"
#include "engine/utf_text.h"
#include "engine/xsocket.h"

namespace parlix::engine {

namespace {

constexpr int kWelcome = 1;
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

void MarkRegistered(const Reply& r)
{
    if (r.session.registration.exchange(kRegistered) != kRegistered) r.page.NotifyConnectionState();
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
    if (motd.empty()) {
        motd += kRule;
        motd += "\r\n";
        motd += kBlockMark;
    }
    AppendUtf8(motd, r.message.Last());
    motd += "\r\n";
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
    const int index = r.session.IndexOf(channel.get());
    if (index == r.session.selected) r.page.SelectWindow(index, true);
}

// 353 "me = #chan :@amy +bob": members added in order; sorted and announced at 366.
void OnNames(const Reply& r, bool& freshNames)
{
    const Message& m = r.message;
    if (m.params.size() < 3) {
        ShowRaw(r);
        return;
    }
    const auto channel = inbound::FirstChannelNamed(r.session, m.params[2]);
    if (!channel) return;
    if (freshNames) channel->nicks.clear();
    const std::string names = ToUtf8(m.Last());
    std::string_view rest = names;
    while (!rest.empty()) {
        const std::size_t blank = std::min(rest.find(' '), rest.size());
        // Blank runs and a trailing blank (some servers end the list with one) name nobody.
        if (blank > 0) channel->nicks.push_back(std::make_shared<NICK>(NickFromNamesEntry(rest.substr(0, blank))));
        rest.remove_prefix(std::min(blank + 1, rest.size()));
    }
    freshNames = false;
}

void OnEndOfNames(const Reply& r)
{
    const Message& m = r.message;
    if (m.params.size() < 2) {
        ShowRaw(r);
        return;
    }
    const auto channel = inbound::FirstChannelNamed(r.session, m.params[1]);
    if (!channel) return;
    channel->nicks.StableSort(NickComesBefore);
    r.page.RaisePropertyChanged("Names");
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

void OnListEntry(const Reply& r)
{
    const Message& m = r.message;
    if (m.params.size() < 3) return;
    r.session.channelList.push_back({ToUtf8(m.params[1]), ToUtf8(m.Last()), NumericValue(ToUtf8(m.params[2]))});
}

void OnListEnd(const Reply& r)
{
    if (!r.session.channelList.empty()) {
        if (const auto window = r.page.OpenQuery(u"ChannelList")) {
            r.page.AddLineUtf8(window, FormatChannelList(r.session.channelList));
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
        if (!message.params.empty() && !message.params[0].empty()) session->SetNick(message.params[0]);
        MarkRegistered(r);
        ShowRaw(r);
        break;
    case kMotdStart:
        session->motd.clear();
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

std::string FormatChannelList(const std::vector<ChannelListEntry>& entries)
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
