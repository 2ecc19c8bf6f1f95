// The title and text of a desktop notification for a mention or a private message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace parlix::app {

// The most characters of a message a notification shows; a longer one ends in an ellipsis.
inline constexpr std::size_t kNotificationBodyCharacters = 200;

// "<sender> in <channel>" for a channel, "Private message from <sender>" for a query, in the
// language of the interface.
std::u16string NotificationSummary(std::u16string_view sender, std::u16string_view windowName, bool channel);

// The message as plain text for the notification's body: formatting codes taken out, cut to
// kNotificationBodyCharacters, and &, < and > written as entities, since notification servers may
// read the body as markup and a message must not be able to format or hide parts of it.
//   "\x02hi\x02 <b>&"  ->  "hi &lt;b&gt;&amp;"
std::u16string NotificationBody(std::u16string_view text);

}  // namespace parlix::app
