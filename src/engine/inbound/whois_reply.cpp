// The WHOIS block: each reply becomes a "[nick] ..." line in the window the user is in, while
// the raw reply stays in the server window.
#include "engine/inbound/whois_reply.h"

#include <ctime>
#include <memory>

#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "settings/date_time_text.h"
#include "settings/ui_messages.h"

namespace parlix::engine {

namespace {

using settings::UiMessage;

std::u16string Number(std::uint64_t value)
{
    return ToUtf16(std::to_string(value));
}

// A count of seconds as the server sends it; nothing when it is no plain number.
bool ParseSeconds(const std::u16string& text, std::uint64_t& seconds)
{
    if (text.empty() || text.size() > 12) return false;
    seconds = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9') return false;
        seconds = seconds * 10 + static_cast<std::uint64_t>(c - u'0');
    }
    return true;
}

std::u16string LocalDate(std::uint64_t seconds)
{
    return settings::DateTimeText(static_cast<std::int64_t>(seconds));
}

// 317 "me amy 93784 1700000000 :seconds idle, signon time": the sign-on time may be missing.
std::u16string IdleText(const Message& m)
{
    std::uint64_t idle = 0;
    std::uint64_t signOn = 0;
    const std::u16string idleText = ParseSeconds(m.params[2], idle) ? DurationText(idle) : m.params[2];
    const bool hasSignOn = m.params.size() >= 5 && ParseSeconds(m.params[3], signOn);
    return settings::FormatUiMessage(UiMessage::WhoisIdle,
                                     {m.params[1], idleText, hasSignOn ? LocalDate(signOn) : std::u16string(u"?")});
}

// The words of the reply, or nothing for a numeric that is no WHOIS reply or lacks parameters.
std::u16string WhoisText(const Message& m)
{
    const std::size_t n = m.params.size();
    const std::u16string& nick = m.params[1];
    switch (m.numeric) {
    case 311:  // "me amy a host * :Amy Pond"
        return n >= 6 ? settings::FormatUiMessage(UiMessage::WhoisUser, {nick, m.params[2], m.params[3], m.Last()})
                      : u"";
    case 312:  // "me amy irc.example :The server"
        return n >= 4 ? settings::FormatUiMessage(UiMessage::WhoisServer, {nick, m.params[2], m.Last()}) : u"";
    case 313:
        return settings::FormatUiMessage(UiMessage::WhoisOperator, {nick});
    case 317:
        return n >= 4 ? IdleText(m) : u"";
    case 318:
        return settings::FormatUiMessage(UiMessage::WhoisEnd, {nick});
    case 319:  // "me amy :@#a +#b"
        return n >= 3 ? settings::FormatUiMessage(UiMessage::WhoisChannels, {nick, m.Last()}) : u"";
    case 330:  // "me amy amyaccount :is logged in as"
        return n >= 4 ? settings::FormatUiMessage(UiMessage::WhoisAccount, {nick, m.params[2]}) : u"";
    case 338:  // "me amy real.host :actually using host", or "me amy :is actually a@h [ip]"
        return n >= 3 ? settings::FormatUiMessage(UiMessage::WhoisHost, {nick, n >= 4 ? m.params[2] : m.Last()}) : u"";
    case 671:
        return settings::FormatUiMessage(UiMessage::WhoisSecure, {nick});
    case 276: {  // "me amy :has client certificate fingerprint ab12..."
        if (n < 3) return u"";
        const std::u16string& text = m.Last();
        const std::size_t blank = text.rfind(u' ');
        return settings::FormatUiMessage(UiMessage::WhoisFingerprint,
                                         {nick, blank == std::u16string::npos ? text : text.substr(blank + 1)});
    }
    default:
        return u"";
    }
}

}  // namespace

std::u16string DurationText(std::uint64_t seconds)
{
    const std::uint64_t days = seconds / 86400;
    const std::uint64_t hours = seconds / 3600 % 24;
    const std::uint64_t minutes = seconds / 60 % 60;
    const std::uint64_t rest = seconds % 60;
    if (days == 0) return settings::FormatUiMessage(UiMessage::DurationHours, {Number(hours), Number(minutes), Number(rest)});
    return settings::FormatUiMessage(UiMessage::DurationDays, {Number(days), Number(hours), Number(minutes), Number(rest)});
}

bool ShowWhoisReply(ChatPageModel& page, SERVER& session, const Message& message)
{
    if (message.params.size() < 2) return false;
    const std::u16string text = WhoisText(message);
    if (text.empty()) return false;
    page.AddLine(ActiveWindow(session), u"\x03" u"12 " + text);
    return true;
}

}  // namespace parlix::engine
