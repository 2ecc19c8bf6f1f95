// The chat page's pictures: the server window, a busy channel, a query, a mention, the find bar
// and the chatbot.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace parlix::engine {
class SERVER;
}
namespace parlix::pages {
class ChatPage;
}

namespace parlix::tools {

// True once the demo server's script has arrived whole (the query's last line is in).
bool ChatDemoComplete(const engine::SERVER& session);

// Shows the page's channel "#parlix" (with unread markers on the other tabs, as after a while
// away), its server window, the query "ada" and the channel "#help" whose last line names the
// user, and saves each through save with the names "chat-channel-", "chat-server-",
// "chat-query-" and "chat-mention-" followed by suffix. True when all were saved.
bool SaveChatPageShots(pages::ChatPage& page, const QString& suffix, const std::function<bool(const QString&)>& save);

// The channel "#lively", where every kind of event line happened, saved as "chat-events-" + suffix.
bool SaveEventsShot(pages::ChatPage& page, const QString& suffix, const std::function<bool(const QString&)>& save);

// The channel "#parlix" with the find bar open on a word that several lines hold, one step back
// from the newest match, saved through save as "chat-find-" + suffix. The bar is closed again.
bool SaveFindBarShot(pages::ChatPage& page, const QString& suffix, const std::function<bool(const QString&)>& save);

// The chatbot's "AIChat" dialog filled in (an address, a masked key, a model), saved through
// saveWidget as "chat-ai-dialog-" + suffix, then the page with the chatbot running (its toggle
// checked) through save as "chat-ai-running-" + suffix. The chatbot is stopped again.
bool SaveChatbotShots(pages::ChatPage& page, const QString& suffix, const std::function<bool(const QString&)>& save,
                      const std::function<bool(QWidget&, const QString&)>& saveWidget);

// The channel "#parlix" with a pasted text of three lines in the grown input box, saved through
// save as "chat-paste-" + suffix, and the Color button's palette through saveWidget as
// "chat-palette-" + suffix. The box is emptied and the palette closed again.
bool SaveInputShots(pages::ChatPage& page, const QString& suffix, const std::function<bool(const QString&)>& save,
                    const std::function<bool(QWidget&, const QString&)>& saveWidget);

// The channel list's table with a few hundred channels, filtered by a word, saved through
// saveWidget as "channel-list-" + suffix; hidden again afterwards.
bool SaveChannelListShot(pages::ChatPage& page, const QString& suffix,
                         const std::function<bool(QWidget&, const QString&)>& saveWidget);
// The list of a bouncer's networks, with networks in every state and a hostile name.
bool SaveBouncerNetworksShot(pages::ChatPage& page, const QString& suffix,
                             const std::function<bool(QWidget&, const QString&)>& saveWidget);

}  // namespace parlix::tools
