// Builds the title and the escaped plain-text body of a desktop notification.
#include "app/lib/notification_text.h"

#include "engine/protocol/utf_text.h"
#include "render/plain_line.h"
#include "settings/ui_messages.h"

namespace parlix::app {

namespace {

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The first `characters` characters of text; a surrogate pair counts as one and is never split.
std::u16string_view FirstCharacters(std::u16string_view text, std::size_t characters)
{
    std::size_t counted = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The high surrogate before it was already counted. With a limit of 2, "a", a surrogate
        // pair and "b" are cut at index 3, after the whole pair.
        if (IsLowSurrogate(text[i])) continue;
        if (counted == characters) return text.substr(0, i);
        ++counted;
    }
    // Text within the limit comes back whole, which NotificationBody relies on to tell whether
    // anything was cut.
    return text;
}

}  // namespace

std::u16string NotificationSummary(std::u16string_view sender, std::u16string_view windowName, bool channel)
{
    if (channel) {
        return settings::FormatUiMessage(settings::UiMessage::NotificationInChannel, {sender, windowName});
    }
    return settings::FormatUiMessage(settings::UiMessage::NotificationPrivate, {sender});
}

std::u16string NotificationBody(std::u16string_view text)
{
    std::string plainUtf8;
    // Formatting codes go before the cut, so they use up none of the character limit.
    render::AppendPlainLine(engine::ToUtf8(text), plainUtf8);
    const std::u16string plain = engine::ToUtf16(plainUtf8);
    const std::u16string_view shown = FirstCharacters(plain, kNotificationBodyCharacters);
    std::u16string body;
    body.reserve(shown.size() + 8);
    // Escaping comes after the cut, so an entity counts as the one character it stands for and is
    // never cut in half.
    for (const char16_t unit : shown) {
        switch (unit) {
        case u'&': body += u"&amp;"; break;
        case u'<': body += u"&lt;"; break;
        case u'>': body += u"&gt;"; break;
        default: body += unit;
        }
    }
    // shown is a prefix of plain, so it is shorter exactly when characters were left out.
    if (shown.size() < plain.size()) body += u'\u2026';
    return body;
}

}  // namespace parlix::app
