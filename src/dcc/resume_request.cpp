// Writing "DCC RESUME" and reading "DCC ACCEPT".
#include "dcc/resume_request.h"

#include <charconv>
#include <vector>

#include "engine/protocol/utf_text.h"

namespace parlix::dcc {

namespace {

constexpr std::string_view kAcceptWord = "DCC ACCEPT ";

std::optional<std::int64_t> PlainNumber(std::string_view text)
{
    std::int64_t value = 0;
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::vector<std::string_view> Words(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t start = 0;
    for (std::size_t space = text.find(' '); space != std::string_view::npos; space = text.find(' ', start)) {
        words.push_back(text.substr(start, space - start));
        start = space + 1;
    }
    words.push_back(text.substr(start));
    return words;
}

std::string_view WithoutMarkers(std::string_view ctcp)
{
    if (ctcp.starts_with('\x01')) ctcp.remove_prefix(1);
    if (ctcp.ends_with('\x01')) ctcp.remove_suffix(1);
    while (ctcp.ends_with(' ')) ctcp.remove_suffix(1);
    return ctcp;
}

}  // namespace

std::string ResumeRequest(std::u16string_view offeredName, std::int32_t port, std::int64_t position)
{
    std::u16string name;
    for (const char16_t c : offeredName) {
        if (c >= 0x20 && c != 0x7F && c != u'"') name += c;
    }
    if (name.empty()) name = u"file";
    const std::string utf8 = engine::ToUtf8(name);
    const bool quoted = utf8.find(' ') != std::string::npos;
    return "DCC RESUME " + (quoted ? "\"" + utf8 + "\"" : utf8) + " " + std::to_string(port) + " " +
           std::to_string(position);
}

bool IsResumeAnswer(std::string_view ctcp)
{
    if (ctcp.starts_with('\x01')) ctcp.remove_prefix(1);
    return ctcp.starts_with(kAcceptWord);
}

std::optional<ResumeAnswer> ReadResumeAnswer(std::string_view ctcp)
{
    if (!IsResumeAnswer(ctcp)) return std::nullopt;
    // The words are taken off first: "DCC ACCEPT " with nothing after has nothing to strip.
    if (ctcp.starts_with('\x01')) ctcp.remove_prefix(1);
    std::string_view rest = WithoutMarkers(ctcp.substr(kAcceptWord.size()));
    // The name may be quoted and hold blanks: the numbers are read from the end.
    if (rest.starts_with('"')) {
        const std::size_t close = rest.find("\" ", 1);
        if (close == std::string_view::npos) return std::nullopt;
        rest = rest.substr(close + 2);
    } else {
        const std::size_t space = rest.find(' ');
        if (space == std::string_view::npos) return std::nullopt;
        rest = rest.substr(space + 1);
    }
    const std::vector<std::string_view> words = Words(rest);
    if (words.size() < 2 || words.size() > 3) return std::nullopt;
    const auto port = PlainNumber(words[0]);
    const auto position = PlainNumber(words[1]);
    if (!port || *port < 1 || *port > 65535 || !position) return std::nullopt;
    return ResumeAnswer{static_cast<std::int32_t>(*port), *position};
}

}  // namespace parlix::dcc
