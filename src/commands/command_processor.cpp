// ExecuteLine: the one road by which a line of text becomes IRC traffic or a client action.
#include "commands/command_processor.h"

#include <limits>
#include <variant>

#include "commands/client_command.h"
#include "commands/command_environment.h"
#include "commands/command_help.h"
#include "commands/ignore_command.h"
#include "commands/line_text.h"
#include "commands/outgoing_text.h"
#include "commands/script_run.h"
#include "commands/server_command.h"
#include "engine/inbound/history_fetch.h"
#include "engine/protocol/ctcp_action.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/outgoing_queue.h"
#include "engine/session/server.h"
#include "engine/session/session_ui.h"
#include "engine/session/ui_dispatcher.h"
#include "engine/session/ui_services.h"
#include "settings/settings_store.h"
#include "settings/ui_messages.h"

namespace parlix::commands {

using engine::ChatPageModel;
using engine::IRCWINDOW;
using engine::IRCWINDOWBASE;
using engine::SERVER;

namespace {

// What one line is processed with.
struct LineContext {
    const std::shared_ptr<SERVER>& session;
    ChatPageModel* page;  // null: nothing is shown
    const std::shared_ptr<IRCWINDOWBASE>& target;
    bool answer = false;  // the chatbot's answer: its echo carries the marker
};

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Clang 14 does not deduce aggregate template arguments by itself.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

void Echo(const LineContext& context, const std::shared_ptr<IRCWINDOW>& window, std::u16string_view text)
{
    if (context.page) context.page->AddLine(window, text);
}

// The echo of a message sent through SendMessageText or SendActionText: where the server relays
// our messages back, it is drawn as pending until the relayed copy comes.
void EchoSent(const LineContext& context, const std::shared_ptr<IRCWINDOW>& window, std::u16string_view text)
{
    if (!context.page || !context.page->AddLine(window, text)) return;
    if (context.session->HasCapability("echo-message")) context.page->AwaitEcho(window);
}

// The selected window, the server window when the index is 0 or out of range.
IRCWINDOWBASE& SelectedWindow(SERVER& session)
{
    IRCWINDOWBASE* window = engine::ActiveWindowOrServer(session);
    return window ? *window : session;
}

void RecordHistory(const LineContext& context, const std::u16string& line)
{
    IRCWINDOWBASE& window = context.target ? *context.target : SelectedWindow(*context.session);
    window.InputHistory.push_back(line);
    window.HistoryPosition = 0;
}

// The channel or query a line is for: the target, else the selected child window; null for the
// server window.
std::shared_ptr<IRCWINDOW> LineWindow(const LineContext& context)
{
    return context.target ? std::dynamic_pointer_cast<IRCWINDOW>(context.target)
                          : engine::ActiveWindow(*context.session);
}

// What follows our nick in the echo of a chatbot's answer: the user sees which lines the
// chatbot wrote in their name. Grey, and the colour ends before the answer's own codes. Only
// our window shows it; the peer gets the answer as it is (with the prefix the user chose).
std::u16string AnswerMarker()
{
    return u"\x03" u"14" + settings::FormatUiMessage(settings::UiMessage::AiAnswerMarker) + u"\x03 ";
}

// Message text for a channel or query: the target, else the selected child window.
void SendWindowText(const LineContext& context, std::u16string_view line)
{
    const auto window = LineWindow(context);
    if (!window) return;
    const std::u16string head =
        u"\x02<" + context.session->Identity().nick + u">\x02 " + (context.answer ? AnswerMarker() : u"");
    SendMessageText(*context.session, u"PRIVMSG", window->name, line, [&](std::u16string_view piece) {
        EchoSent(context, window, head + std::u16string(piece));
        engine::NoteOwnMessage(*window, piece);
    });
}

// "/me text" in a channel or query: sent as actions and shown there as "* me text". In the
// server window there is nobody to send it to, which the window says.
void SendWindowAction(const LineContext& context, std::u16string_view text)
{
    const auto window = LineWindow(context);
    if (!window) {
        Echo(context, nullptr, settings::FormatUiMessage(settings::UiMessage::ActionNeedsWindow));
        return;
    }
    SendActionText(*context.session, window->name, text, [&](std::u16string_view piece) {
        EchoSent(context, window, engine::ActionLine(context.session->Identity().nick, piece));
        engine::NoteOwnMessage(*window, engine::ActionMessage(piece));
    });
}

// Runs a script of the run now, on this thread, at the depth it was named at.
void RunScriptNow(ScriptRun& run, const DeferredScript& named)
{
    const int depth = run.Depth();
    run.SetDepth(named.depth);
    if (named.script.kind == 1) {
        RunCommandList(named.session, named.script.content, named.target);
    } else if (named.script.kind == 2 || named.script.kind == 3) {
        if (const auto scripts = CurrentScriptCommands()) scripts->RunScript(named.session, named.script, named.arguments);
    }
    run.SetDepth(depth);
}

// "/name words…" runs the script of that name. True when a script took the line.
bool RunNamedScript(const LineContext& context, std::u16string_view line)
{
    const auto scripts = CurrentScriptCommands();
    if (!scripts) return false;
    auto words = SplitAtBlanks(line);
    const std::u16string_view name = std::u16string_view(words.front()).substr(1);
    // A new script has no name yet; a lone "/" is not a call to it.
    if (name.empty()) return false;
    const auto script = scripts->FindByName(name);
    if (!script) return false;
    if (!script->enabled) {
        // Sent on, the line would reach the server as a command it does not know.
        Echo(context, LineWindow(context), settings::FormatUiMessage(settings::UiMessage::ScriptIsOff, {std::u16string(name)}));
        return true;
    }
    // ExecuteLine always runs inside a run; deeper nesting than the bound is dropped, so a script
    // that runs itself by name (directly or through other scripts) cannot recurse without end.
    const auto run = CurrentScriptRun();
    if (!run || run->Spent() || run->Depth() >= kMaxScriptNesting) return true;
    DeferredScript named{context.session, *script, std::move(words), context.target, run->Depth() + 1};
    // This thread only carries a line of a run whose scripts execute elsewhere (a trigger's
    // session thread): the script runs there once the line is done, so a received line never
    // makes the UI thread run a script.
    if (!run->OnScriptThread()) {
        run->Defer(std::move(named));
        return true;
    }
    RunScriptNow(*run, named);
    return true;
}

// "\x02me\x02 → \x02Bob\x02 :text" in the selected window, as "/msg" and "/ctcp" show it.
// sent: it went through SendMessageText, so it may wait for the server's echo (a CTCP request
// does not).
void EchoDirectMessage(const LineContext& context, const std::u16string& target, const std::u16string& text,
                       bool sent = true)
{
    const std::u16string line = u"\x02" + context.session->Identity().nick + u"\x02 \u2192 \x02" + target + u"\x02 :" + text;
    if (sent) {
        EchoSent(context, engine::ActiveWindow(*context.session), line);
    } else {
        Echo(context, engine::ActiveWindow(*context.session), line);
    }
}

// Where a server command was typed: its channel or query, for the commands' defaults.
CommandPlace PlaceOf(const LineContext& context)
{
    CommandPlace place;
    const auto window = LineWindow(context);
    if (const auto* channel = engine::AsChannel(window.get())) {
        place.channel = channel->name;
        place.hostOf = [channel](std::u16string_view nick) {
            const engine::NICK* member = channel->nicks.Find(nick);
            return member ? member->host : std::u16string();
        };
    } else if (engine::AsQuery(window.get()) != nullptr) {
        place.query = window->name;
    }
    place.quitReason = std::u16string(CutAtLineBreak(settings::ReadQuitReason()));
    return place;
}

// What the client says about a command it could not send, in the window it was typed in.
void ShowCommandNotice(const LineContext& context, std::u16string_view text)
{
    Echo(context, LineWindow(context), text);
}

void RunServerCommand(const LineContext& context, const ServerCommand& command)
{
    std::visit(Overloaded{
                   [&](const WireLines& wire) {
                       for (const auto& line : wire.lines) SendRawLine(*context.session, line);
                   },
                   [&](const NoticeText& notice) {
                       SendMessageText(*context.session, u"NOTICE", notice.target, notice.text,
                                       [&](std::u16string_view piece) {
                                           EchoDirectMessage(context, u"-" + notice.target + u"-", std::u16string(piece));
                                       });
                   },
                   [&](const CommandUsage& usage) {
                       ShowCommandNotice(context, settings::FormatUiMessage(settings::UiMessage::CommandUsage,
                                                                            {usage.synopsis}));
                   },
                   [&](const ChannelNeeded& needed) {
                       ShowCommandNotice(context, settings::FormatUiMessage(settings::UiMessage::CommandNeedsChannel,
                                                                            {u"/" + needed.command}));
                   },
               },
               command);
}

// "/help [command]", "/ignore", "/unignore" and the server commands the client knows by name.
// True when one took the line (text without its "/").
bool RunKnownCommand(const LineContext& context, std::u16string_view text)
{
    if (auto help = ParseHelpRequest(text)) {
        const auto scripts = CurrentScriptCommands();
        const std::vector<std::u16string> names = scripts ? scripts->CommandNames() : std::vector<std::u16string>{};
        for (const auto& line : HelpLines(*help, names)) ShowCommandNotice(context, line);
        return true;
    }
    if (auto shown = RunIgnoreCommand(text)) {
        for (const auto& line : *shown) ShowCommandNotice(context, line);
        return true;
    }
    if (auto command = TranslateServerCommand(text, PlaceOf(context))) {
        RunServerCommand(context, *command);
        return true;
    }
    return false;
}

void ClearSelectedWindow(const LineContext& context)
{
    SelectedWindow(*context.session).lines.Clear();
    if (context.page) context.page->SelectWindow(context.session->selected, true);
}

void RunClientCommand(const LineContext& context, const ClientCommand& command)
{
    std::visit(Overloaded{
                   [&](const ClearCommand&) { ClearSelectedWindow(context); },
                   [&](const QuoteCommand& quote) { SendRawLine(*context.session, quote.text); },
                   [&](const QueryCommand& query) {
                       if (context.page) context.page->OpenQuery(query.name);
                   },
                   [&](const MessageCommand& message) {
                       if (message.ctcp) {
                           const std::u16string request = u"\x01" + message.text + u"\x01";
                           if (SendOrRefuse(*context.session, u"PRIVMSG " + message.target + u" :" + request)) {
                               EchoDirectMessage(context, message.target, message.text, false);
                           }
                           return;
                       }
                       SendMessageText(*context.session, u"PRIVMSG", message.target, message.text,
                                       [&](std::u16string_view piece) {
                                           EchoDirectMessage(context, message.target, std::u16string(piece));
                                       });
                   },
                   [&](const ActionCommand& action) { SendWindowAction(context, action.text); },
                   [&](const ShellCommand& shell) {
                       // The desktop opens the whole text as one item; it never reaches a shell.
                       auto* desktop = CurrentDesktopServices();
                       if (!shell.item.empty() && desktop) desktop->OpenWithDesktop(shell.item);
                   },
                   [&](const RawCommand& raw) { SendRawLine(*context.session, raw.text); },
               },
               command);
}

void ExecuteOne(const std::shared_ptr<SERVER>& session, std::u16string line,
                const std::shared_ptr<IRCWINDOWBASE>& target, bool plainOnly)
{
    // What follows a CR or NUL could never be sent as part of this line.
    line.resize(CutAtLineBreak(line).size());
    if (line.empty()) return;
    if (!session->IsConnected()) return;
    if (!TakeRunLine(session)) return;
    const LineContext context{session, session->chatPage, target, plainOnly};
    RecordHistory(context, line);

    const bool command = line.front() == u'/';
    if (!command || plainOnly) {
        // The server window itself as target counts like the selected server window, so that
        // startup commands act as if typed there whatever window the user is looking at.
        const bool serverWindow = target ? target == session : session->selected == 0;
        if (!serverWindow) {
            SendWindowText(context, line);
            return;
        }
        // Text typed in the server window goes to the server as it stands; the chatbot's
        // answers never do.
        if (plainOnly) return;
    }
    if (command && RunNamedScript(context, line)) return;
    // Typed in the server window without "/", a line is the server's own: "TOPIC #c x" stays raw.
    if (command && RunKnownCommand(context, std::u16string_view(line).substr(1))) return;
    RunClientCommand(context, ParseClientCommand(line));
}

}  // namespace

void ExecuteLine(const std::shared_ptr<SERVER>& session, std::u16string line,
                 const std::shared_ptr<IRCWINDOWBASE>& target, bool plainOnly)
{
    if (!session || line.empty()) return;
    // The caller's run goes along, so that scripts a trigger runs count against its bounds.
    const auto callerRun = CurrentScriptRun();
    const bool scriptThread = callerRun && callerRun->OnScriptThread() && !engine::OnUiThread();
    if (scriptThread && line.find(u'\n') != std::u16string::npos) {
        // One piece at a time, so a script that a piece names runs before the next piece.
        for (auto& piece : SplitSubmittedLines(line)) ExecuteLine(session, std::move(piece), target, plainOnly);
        return;
    }
    engine::RunOnSessionUi(session, [&] {
        AdoptedScriptRun adopted(callerRun);
        ScriptRunScope run;  // a line outside any run opens its own
        if (line.find(u'\n') == std::u16string::npos) {
            ExecuteOne(session, std::move(line), target, plainOnly);
            return;
        }
        for (auto& piece : SplitSubmittedLines(line)) {
            ExecuteOne(session, std::move(piece), target, plainOnly);
        }
    });
    if (scriptThread) RunDeferredScripts();
}

void RunDeferredScripts()
{
    const auto run = CurrentScriptRun();
    if (!run || !run->OnScriptThread()) return;
    // A deferred script may name further scripts; those come back here through its own lines.
    for (auto deferred = run->TakeDeferred(); !deferred.empty(); deferred = run->TakeDeferred()) {
        for (const DeferredScript& named : deferred) {
            if (!run->Spent()) RunScriptNow(*run, named);
        }
    }
}

void RunCommandList(const std::shared_ptr<SERVER>& session, std::u16string_view content,
                    const std::shared_ptr<IRCWINDOWBASE>& target)
{
    if (!session) return;
    for (const auto& line : SplitSubmittedLines(content)) {
        if (ScriptRunSpent()) return;
        ExecuteLine(session, line, target, false);
    }
}

void RunCommand(ChatPageModel& page, std::u16string line, const std::shared_ptr<IRCWINDOWBASE>& window)
{
    if (page.Session()) ExecuteLine(page.Session(), std::move(line), window, false);
}

void SendAnswer(const std::shared_ptr<SERVER>& session, std::u16string answer,
                const std::shared_ptr<IRCWINDOWBASE>& window)
{
    if (!session) return;
    const ScriptRunScope run(RunOrigin::Answer);
    if (const auto queue = session->Outgoing()) {
        CurrentScriptRun()->FitBehindWaitingAnswers(queue->WaitingScriptLines(kAnswerLineOwner, kAnswerLineOwner));
    }
    ExecuteLine(session, std::move(answer), window, /*plainOnly*/ true);
}

std::size_t DropAnswerLines(const SERVER& session)
{
    const auto queue = session.Outgoing();
    return queue ? queue->DropScriptLines(kAnswerLineOwner, kAnswerLineOwner) : 0;
}

std::size_t DropScriptRunLines(const SERVER& session)
{
    const auto queue = session.Outgoing();
    return queue ? queue->DropScriptLines(kFirstRunLineOwner, std::numeric_limits<engine::LineOwner>::max()) : 0;
}

}  // namespace parlix::commands
