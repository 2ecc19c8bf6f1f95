// How the command processor and the actions send: whole lines the server accepts, message text
// cut into as many messages as it needs, and a notice for a line that cannot be sent.
#pragma once

#include <functional>
#include <string_view>

namespace parlix::engine {
class SERVER;
}  // namespace parlix::engine

namespace parlix::commands {

// Queues one protocol line (cut at its first line break). A line longer than a server accepts is
// not sent, and the selected window says so. True when queued.
bool SendOrRefuse(const engine::SERVER& session, std::u16string_view line);

// Sends text to target as "<command> <target> :<text>" (command PRIVMSG or NOTICE). Text that
// would make the line too long once the server puts our ":nick!user@host " in front to relay it
// goes out as several messages (see engine::SplitMessageText), so the server cuts nothing off;
// onSent runs with each piece once it is queued, in order, for its echo. A CTCP request is never
// cut, since its parts would mean nothing: too long, it is refused like any other line.
// UI thread (reads our mask from the window model).
void SendMessageText(const engine::SERVER& session, std::u16string_view command, std::u16string_view target,
                     std::u16string_view text, const std::function<void(std::u16string_view piece)>& onSent);

// Sends text to target as actions, "PRIVMSG <target> :\x01ACTION <text>\x01", cut into as many
// actions as it needs like SendMessageText; onSent runs with each piece's text once it is queued.
void SendActionText(const engine::SERVER& session, std::u16string_view target, std::u16string_view text,
                    const std::function<void(std::u16string_view piece)>& onSent);

// A raw line typed after "/" or "/quote". "PRIVMSG <target> :<text>" and "NOTICE ..." lines are
// sent as message text (cut when too long, without an echo); every other line as it stands, or
// refused. An empty line goes out as CR LF alone.
void SendRawLine(const engine::SERVER& session, std::u16string_view line);

}  // namespace parlix::commands
