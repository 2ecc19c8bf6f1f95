// Writing and reading "DCC RESUME" and "DCC ACCEPT".
#include "dcc/resume_request.h"

#include <vector>

#include "dcc/ctcp_fields.h"
#include "engine/protocol/utf_text.h"

namespace parlix::dcc {

namespace {

constexpr std::string_view kAcceptWord = "DCC ACCEPT ";
constexpr std::string_view kResumeWord = "DCC RESUME ";

std::string_view WithoutMarkers(std::string_view ctcp)
{
    if (ctcp.starts_with('\x01')) ctcp.remove_prefix(1);
    if (ctcp.ends_with('\x01')) ctcp.remove_suffix(1);
    while (ctcp.ends_with(' ')) ctcp.remove_suffix(1);
    return ctcp;
}

bool StartsWithWord(std::string_view ctcp, std::string_view word)
{
    if (ctcp.starts_with('\x01')) ctcp.remove_prefix(1);
    return ctcp.starts_with(word);
}

// word + name + port + position (+ token): the name without controls or quotes, quoted when it
// holds a blank, "file" when nothing is left.
std::string Compose(std::string_view word, std::u16string_view offeredName, std::int32_t port, std::int64_t position,
                    std::string_view token)
{
    std::u16string name;
    for (const char16_t c : offeredName) {
        if (c >= 0x20 && c != 0x7F && c != u'"') name += c;
    }
    if (name.empty()) name = u"file";
    const std::string utf8 = engine::ToUtf8(name);
    const bool quoted = utf8.find(' ') != std::string::npos;
    std::string text = std::string(word) + (quoted ? "\"" + utf8 + "\"" : utf8) + " " + std::to_string(port) + " " +
                       std::to_string(position);
    if (!token.empty()) text += " " + std::string(token);
    return text;
}

// rest: what follows the words. "\"my file.txt\" 995 1000 7" -> {995, 1000, "7"}.
std::optional<ResumeFields> ReadFields(std::string_view rest)
{
    rest = WithoutMarkers(rest);
    // The name may be quoted and hold blanks: the numbers follow it.
    if (rest.starts_with('"')) {
        const std::size_t close = rest.find("\" ", 1);
        if (close == std::string_view::npos) return std::nullopt;
        rest = rest.substr(close + 2);
    } else {
        const std::size_t space = rest.find(' ');
        if (space == std::string_view::npos) return std::nullopt;
        rest = rest.substr(space + 1);
    }
    const std::vector<std::string_view> words = SplitAtSpaces(rest);
    if (words.size() < 2 || words.size() > 3) return std::nullopt;
    const auto port = PlainNumber(words[0]);
    const auto position = PlainNumber(words[1]);
    if (!port || *port > 65535 || !position) return std::nullopt;
    ResumeFields fields{static_cast<std::int32_t>(*port), *position, {}};
    if (words.size() == 3) {
        if (!IsToken(words[2])) return std::nullopt;
        fields.token = std::string(words[2]);
    }
    // Port 0 names a passive offer, which only its token can tell from another.
    if (fields.port == 0 && fields.token.empty()) return std::nullopt;
    return fields;
}

std::optional<ResumeFields> ReadWithWord(std::string_view ctcp, std::string_view word)
{
    if (!StartsWithWord(ctcp, word)) return std::nullopt;
    // The words are taken off first: "DCC ACCEPT " with nothing after has nothing to strip.
    if (ctcp.starts_with('\x01')) ctcp.remove_prefix(1);
    return ReadFields(ctcp.substr(word.size()));
}

}  // namespace

std::string ResumeRequest(std::u16string_view offeredName, std::int32_t port, std::int64_t position,
                          std::string_view token)
{
    return Compose(kResumeWord, offeredName, port, position, token);
}

std::string ResumeAccept(std::u16string_view offeredName, std::int32_t port, std::int64_t position,
                         std::string_view token)
{
    return Compose(kAcceptWord, offeredName, port, position, token);
}

bool IsResumeAnswer(std::string_view ctcp)
{
    return StartsWithWord(ctcp, kAcceptWord);
}

bool IsResumeRequest(std::string_view ctcp)
{
    return StartsWithWord(ctcp, kResumeWord);
}

std::optional<ResumeFields> ReadResumeAnswer(std::string_view ctcp)
{
    return ReadWithWord(ctcp, kAcceptWord);
}

std::optional<ResumeFields> ReadResumeRequest(std::string_view ctcp)
{
    return ReadWithWord(ctcp, kResumeWord);
}

}  // namespace parlix::dcc
