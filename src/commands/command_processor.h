// ExecuteLine: the one road by which a line of text becomes IRC traffic or a client action.
#pragma once

#include <cstddef>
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
// plainOnly: the line is message text, never a command (the chatbot's answers); its echo in our
// window carries the chatbot's marker after our nick ("<me> [AI] text"), the line sent does not.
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
// closing. Each call outside a script run opens a typed run with its bounds
// (commands/script_run.h); a call from inside one, on any thread, counts against that run. A
// script that the line names runs on the run's script thread: when the caller is that thread
// (a trigger's session thread), the script runs there once the line's part on the UI thread is
// done, never on the UI thread.
void ExecuteLine(const std::shared_ptr<engine::SERVER>& session, std::u16string line,
                 const std::shared_ptr<engine::IRCWINDOWBASE>& target = nullptr, bool plainOnly = false);

// Runs a command list: each LF-separated line, trimmed of CR, LF and tabs at both ends, through
// ExecuteLine in order (empty lines included; a final LF adds none). Any thread.
void RunCommandList(const std::shared_ptr<engine::SERVER>& session, std::u16string_view content,
                    const std::shared_ptr<engine::IRCWINDOWBASE>& target = nullptr);

// On the thread of the open run's scripts: runs the scripts its lines named on the UI thread
// meanwhile, in order (ExecuteLine does so itself; the automation object after its calls, the
// PowerShell runner while it waits for its child).
void RunDeferredScripts();

// The chat page's entry: ExecuteLine for the page's session, when it has one.
void RunCommand(engine::ChatPageModel& page, std::u16string line,
                const std::shared_ptr<engine::IRCWINDOWBASE>& window = nullptr);

// Sends a chatbot's answer to window as message text, never as a command: behind what the user
// types and behind the session's earlier answers, at most kMaxAnswerLines protocol lines and no
// more than the room those earlier answers leave of kMaxWaitingAnswerLines (the rest dropped
// with one line in the server window). UI thread.
void SendAnswer(const std::shared_ptr<engine::SERVER>& session, std::u16string answer,
                const std::shared_ptr<engine::IRCWINDOWBASE>& window);
// Drops what the session's chatbot answers still have waiting to be sent (the chatbot stopped).
// Any thread; returns how many lines.
std::size_t DropAnswerLines(const engine::SERVER& session);
// Drops what script runs still have waiting to be sent on the session (the user stopped the
// scripts). Any thread; returns how many lines.
std::size_t DropScriptRunLines(const engine::SERVER& session);

}  // namespace parlix::commands
