// CTCP ACTION: recognising, wrapping and showing an action.
#include "engine/protocol/ctcp_action.h"

#include "engine/protocol/inbound_format.h"

namespace parlix::engine {

namespace {

constexpr char16_t kCtcpMarker = 0x01;
constexpr std::u16string_view kActionWord = u"\x01" u"ACTION";

}  // namespace

std::optional<std::u16string_view> ActionText(std::u16string_view messageText)
{
    if (!messageText.starts_with(kActionWord)) return std::nullopt;
    std::u16string_view rest = messageText.substr(kActionWord.size());
    if (rest.ends_with(kCtcpMarker)) rest.remove_suffix(1);
    if (rest.empty()) return rest;
    if (rest.front() != u' ') return std::nullopt;
    return rest.substr(1);
}

std::u16string ActionMessage(std::u16string_view text)
{
    std::u16string message(kActionWord);
    message += u' ';
    message += text;
    message += kCtcpMarker;
    return message;
}

std::u16string ActionLine(std::u16string_view nick, std::u16string_view text)
{
    return FormatLine(u"* \x02%s\x02 %s", {nick, text});
}

}  // namespace parlix::engine
