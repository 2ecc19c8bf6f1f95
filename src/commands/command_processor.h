// ExecuteLine: the one road by which a line of text becomes IRC traffic or a client action.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace parlix::engine {
class ChatPageModel;
class IRCWINDOWBASE;
class SERVER;
}  // namespace parlix::engine

namespace parlix::commands {

// Runs one submitted line for a session: typed input, menu and dialog actions, startup commands,
// command-list scripts, the scripting objects and the chatbot all come here.
//
// target: the window the line belongs to (the chatbot's query; the session itself for the server
// window), or null for the selected window.
// plainOnly: the line is message text, never a command (the chatbot's answers).
//
// A text with line feeds runs as one line per piece. Nothing happens without a valid connection.
// Each line is kept in the history of its window; text for a channel or query becomes a PRIVMSG
// with a local echo; "/clear", "/quote" ("/raw"), "/query", "/msg", "/me", "/shell", "/ctcp", "/help",
// "/ignore" and "/unignore" are handled here, the server commands of server_command.h get their
// defaults and trailing ":", a "/" word naming a script runs that script (before all of these),
// and any other line goes to the server as it stands.
// A line never puts a line break into the middle of a protocol line: the text is cut at its first
// CR or NUL.
//
// Any thread: elsewhere the line runs on the UI thread of the session's page while the caller
// waits (engine::RunOnSessionUi); it is dropped when the session has no page or the page is
// closing. Each call outside a script run opens a run with its bounds (commands/script_run.h);
// a call from inside one, on any thread, counts against that run.
void ExecuteLine(const std::shared_ptr<engine::SERVER>& session, std::u16string line,
                 const std::shared_ptr<engine::IRCWINDOWBASE>& target = nullptr, bool plainOnly = false);

// Runs a command list: each LF-separated line, trimmed of CR, LF and tabs at both ends, through
// ExecuteLine in order (empty lines included; a final LF adds none). Any thread.
void RunCommandList(const std::shared_ptr<engine::SERVER>& session, std::u16string_view content,
                    const std::shared_ptr<engine::IRCWINDOWBASE>& target = nullptr);

// The chat page's entry: ExecuteLine for the page's session, when it has one.
void RunCommand(engine::ChatPageModel& page, std::u16string line,
                const std::shared_ptr<engine::IRCWINDOWBASE>& window = nullptr);

}  // namespace parlix::commands
