// The server commands the client knows by name, turned into protocol lines with their defaults.
#include "commands/server_command.h"

#include <algorithm>
#include <array>
#include <tuple>

#include "commands/line_text.h"

namespace parlix::commands {

namespace {

// Servers take three status changes in one MODE line at least (the 005 MODES token may allow
// more, but three is what every server accepts).
constexpr std::size_t kModesPerLine = 3;

// Blanks separate parameters on the wire; only the space counts, as servers read them.
std::u16string_view SkipBlanks(std::u16string_view text)
{
    while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
    return text;
}

// "first rest…" -> first, and rest with its leading blanks gone.
std::pair<std::u16string_view, std::u16string_view> NextWord(std::u16string_view text)
{
    text = SkipBlanks(text);
    const std::size_t end = std::min(text.find(u' '), text.size());
    return {text.substr(0, end), SkipBlanks(text.substr(end))};
}

std::u16string_view TrimEndBlanks(std::u16string_view text)
{
    while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
    return text;
}

bool IsChannelName(std::u16string_view word)
{
    return !word.empty() && (word.front() == u'#' || word.front() == u'&');
}

// The last parameter as the server must read it: with a blank it needs its ":", and one typed
// with its ":" stays as it is.
std::u16string Trailing(std::u16string_view text)
{
    if (text.starts_with(u':') || text.find(u' ') == std::u16string_view::npos) return std::u16string(text);
    return u":" + std::u16string(text);
}

// A handler's CommandUsage{} gets the synopsis of its table row.

// What a handler reads: the typed word (its case kept), the parameters after it, and the place.
struct Typed {
    std::u16string_view word;
    std::u16string_view rest;  // leading blanks skipped, trailing blanks dropped
    const CommandPlace& place;
};

ServerCommand Lines(std::u16string line)
{
    return WireLines{{std::move(line)}};
}

std::u16string Join(std::u16string_view a, std::u16string_view b)
{
    std::u16string line(a);
    if (!b.empty()) line.append(u" ").append(b);
    return line;
}

// "[#chan] rest": the channel named first, else the selected one.
struct ChannelAndRest {
    std::u16string channel;  // empty: none named and none selected
    std::u16string_view rest;
};
ChannelAndRest TakeChannel(const Typed& t)
{
    const auto [first, after] = NextWord(t.rest);
    if (IsChannelName(first)) return {std::u16string(first), after};
    return {t.place.channel, t.rest};
}

ServerCommand Topic(const Typed& t)
{
    const auto [channel, text] = TakeChannel(t);
    if (channel.empty()) return ChannelNeeded{std::u16string(t.word)};
    return Lines(Join(Join(t.word, channel), text.empty() ? std::u16string() : Trailing(text)));
}

ServerCommand Part(const Typed& t)
{
    const auto [channel, reason] = TakeChannel(t);
    if (channel.empty()) return ChannelNeeded{std::u16string(t.word)};
    return Lines(Join(Join(t.word, channel), reason.empty() ? std::u16string() : Trailing(reason)));
}

ServerCommand Away(const Typed& t)
{
    // Without a text AWAY ends the absence, as the protocol has it.
    return Lines(Join(t.word, t.rest.empty() ? std::u16string() : Trailing(t.rest)));
}

ServerCommand Back(const Typed&)
{
    return Lines(u"AWAY");
}

ServerCommand Quit(const Typed& t)
{
    if (t.rest.empty()) return Lines(std::u16string(t.word) + u" :" + t.place.quitReason);
    return Lines(Join(t.word, Trailing(t.rest)));
}

ServerCommand Kick(const Typed& t)
{
    const auto [channel, rest] = TakeChannel(t);
    const auto [nick, reason] = NextWord(rest);
    if (nick.empty()) return CommandUsage{};
    if (channel.empty()) return ChannelNeeded{std::u16string(t.word)};
    return Lines(Join(Join(Join(t.word, channel), nick), reason.empty() ? std::u16string() : Trailing(reason)));
}

// A nick becomes the mask of the host it is on (as the nick menu bans), or of the nick alone
// when its host is unknown; a word that is a mask already stays.
std::u16string BanMask(const Typed& t, std::u16string_view target)
{
    if (target.find_first_of(u"!@*") != std::u16string_view::npos) return std::u16string(target);
    const std::u16string host = t.place.hostOf ? t.place.hostOf(target) : std::u16string();
    if (!host.empty()) return u"*!*@" + host;
    return std::u16string(target) + u"!*@*";
}

ServerCommand BanOrUnban(const Typed& t, bool ban)
{
    const auto [channel, rest] = TakeChannel(t);
    const auto [target, ignored] = NextWord(rest);
    if (target.empty()) return CommandUsage{};
    if (channel.empty()) return ChannelNeeded{std::u16string(t.word)};
    const std::u16string mask = ban ? BanMask(t, target) : std::u16string(target);
    return Lines(u"MODE " + channel + (ban ? u" +b " : u" -b ") + mask);
}

// "/op a b c d": "MODE #c +ooo a b c" and "MODE #c +o d".
ServerCommand StatusChange(const Typed& t, char16_t sign, char16_t letter)
{
    const auto [channel, rest] = TakeChannel(t);
    std::vector<std::u16string_view> nicks;
    for (auto [nick, after] = NextWord(rest); !nick.empty(); std::tie(nick, after) = NextWord(after)) {
        nicks.push_back(nick);
    }
    if (nicks.empty()) return CommandUsage{};
    if (channel.empty()) return ChannelNeeded{std::u16string(t.word)};
    WireLines out;
    for (std::size_t first = 0; first < nicks.size(); first += kModesPerLine) {
        const std::size_t count = std::min(kModesPerLine, nicks.size() - first);
        std::u16string line = u"MODE " + channel + u" " + sign + std::u16string(count, letter);
        for (std::size_t i = first; i < first + count; ++i) line.append(u" ").append(nicks[i]);
        out.lines.push_back(std::move(line));
    }
    return out;
}

ServerCommand Invite(const Typed& t)
{
    const auto [nick, rest] = NextWord(t.rest);
    if (nick.empty()) return CommandUsage{};
    const auto [named, ignored] = NextWord(rest);
    const std::u16string channel = IsChannelName(named) ? std::u16string(named) : t.place.channel;
    if (channel.empty()) return ChannelNeeded{std::u16string(t.word)};
    return Lines(Join(Join(t.word, nick), channel));
}

// "/mode +m" in a channel is that channel's; a named target ("/MODE #c +o bob", "/mode me +i")
// goes out as typed.
ServerCommand Mode(const Typed& t)
{
    const bool modesFirst = t.rest.empty() || t.rest.front() == u'+' || t.rest.front() == u'-';
    if (!modesFirst) return Lines(Join(t.word, t.rest));
    if (t.place.channel.empty()) return ChannelNeeded{std::u16string(t.word)};
    return Lines(Join(Join(t.word, t.place.channel), t.rest));
}

ServerCommand Notice(const Typed& t)
{
    const auto [target, text] = NextWord(t.rest);
    if (target.empty() || text.empty()) return CommandUsage{};
    // Typed with its ":", the line is the user's own protocol line.
    if (text.starts_with(u':')) return Lines(Join(t.word, t.rest));
    return NoticeText{std::u16string(target), std::u16string(text)};
}

ServerCommand Whois(const Typed& t)
{
    if (!t.rest.empty()) return Lines(Join(t.word, t.rest));
    if (t.place.query.empty()) return CommandUsage{};
    return Lines(Join(t.word, t.place.query));
}

ServerCommand Nick(const Typed& t)
{
    if (t.rest.empty()) return CommandUsage{};
    return Lines(Join(t.word, t.rest));
}

ServerCommand List(const Typed& t)
{
    return Lines(Join(t.word, t.rest));
}

ServerCommand Names(const Typed& t)
{
    if (!t.rest.empty() || t.place.channel.empty()) return Lines(Join(t.word, t.rest));
    return Lines(Join(t.word, t.place.channel));
}

struct Handler {
    std::u16string_view word;
    std::u16string_view synopsis;
    ServerCommand (*run)(const Typed&);
};

// The status letters of the "/op" family: sign and mode letter by word.
template <char16_t Sign, char16_t Letter>
ServerCommand StatusOf(const Typed& t)
{
    return StatusChange(t, Sign, Letter);
}
ServerCommand Ban(const Typed& t) { return BanOrUnban(t, true); }
ServerCommand Unban(const Typed& t) { return BanOrUnban(t, false); }

const std::array kHandlers = {
    Handler{u"away", u"/away [text]", Away},
    Handler{u"back", u"/back", Back},
    Handler{u"ban", u"/ban [#channel] nick|mask", Ban},
    Handler{u"dehalfop", u"/dehalfop nick…", StatusOf<u'-', u'h'>},
    Handler{u"deop", u"/deop nick…", StatusOf<u'-', u'o'>},
    Handler{u"devoice", u"/devoice nick…", StatusOf<u'-', u'v'>},
    Handler{u"halfop", u"/halfop nick…", StatusOf<u'+', u'h'>},
    Handler{u"invite", u"/invite nick [#channel]", Invite},
    Handler{u"kick", u"/kick [#channel] nick [reason]", Kick},
    Handler{u"list", u"/list [filter]", List},
    Handler{u"mode", u"/mode [target] modes…", Mode},
    Handler{u"names", u"/names [#channel]", Names},
    Handler{u"nick", u"/nick newnick", Nick},
    Handler{u"notice", u"/notice target text", Notice},
    Handler{u"op", u"/op nick…", StatusOf<u'+', u'o'>},
    Handler{u"part", u"/part [#channel] [reason]", Part},
    Handler{u"quit", u"/quit [reason]", Quit},
    Handler{u"topic", u"/topic [#channel] [text]", Topic},
    Handler{u"unban", u"/unban [#channel] mask", Unban},
    Handler{u"voice", u"/voice nick…", StatusOf<u'+', u'v'>},
    Handler{u"whois", u"/whois nick", Whois},
};

// The parameters of a line, for telling whether a composed line says what was typed.
std::vector<std::u16string_view> Words(std::u16string_view text)
{
    std::vector<std::u16string_view> words;
    for (auto [word, rest] = NextWord(text); !word.empty(); std::tie(word, rest) = NextWord(rest)) {
        words.push_back(word);
    }
    return words;
}

// A line that came out as typed, give or take blanks, goes out exactly as typed: the bytes a
// script or menu has always sent stay the same.
void KeepTypedForm(ServerCommand& command, std::u16string_view typed)
{
    auto* wire = std::get_if<WireLines>(&command);
    if (wire == nullptr || wire->lines.size() != 1 || Words(wire->lines.front()) != Words(typed)) return;
    wire->lines.front() = std::u16string(typed);
}

}  // namespace

std::optional<ServerCommand> TranslateServerCommand(std::u16string_view text, const CommandPlace& place)
{
    const std::size_t wordEnd = std::min(text.find(u' '), text.size());
    const std::u16string_view word = text.substr(0, wordEnd);
    const auto handler = std::find_if(kHandlers.begin(), kHandlers.end(),
                                      [&](const Handler& h) { return EqualsIgnoreCase(h.word, word); });
    if (handler == kHandlers.end()) return std::nullopt;
    ServerCommand command = handler->run(Typed{word, TrimEndBlanks(SkipBlanks(text.substr(wordEnd))), place});
    if (auto* usage = std::get_if<CommandUsage>(&command); usage && usage->synopsis.empty()) {
        usage->synopsis = handler->synopsis;
    }
    KeepTypedForm(command, text);
    return command;
}

const std::vector<CommandForm>& ServerCommandForms()
{
    static const std::vector<CommandForm> forms = [] {
        std::vector<CommandForm> all;
        for (const Handler& h : kHandlers) all.push_back({h.word, h.synopsis});
        return all;
    }();
    return forms;
}

}  // namespace parlix::commands
