// Connects the sessions' shown lines to the log writer and tells the user what went wrong.
#include "logs/chat_logs.h"

#include <string>

#include "engine/model/irc_window.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "engine/session/session_list.h"
#include "engine/session/ui_dispatcher.h"
#include "logs/log_file_name.h"
#include "settings/chat_logs_setting.h"
#include "settings/ui_messages.h"

namespace parlix::logs {

namespace {

// A notice in red, as the engine shows its own.
std::u16string Notice(settings::UiMessage message, std::initializer_list<std::u16string_view> arguments = {})
{
    // The literal is split because a hex escape takes every hex digit after it: "\x0304" would be
    // one character instead of the colour code 3 followed by "04".
    return u"\x03" u"04" + settings::FormatUiMessage(message, arguments);
}

// UI thread: the window whose log is file, or the server window of its session when the window
// is gone; nothing when no open session logs there.
void ShowFailure(const std::string& file, const std::u16string& text)
{
    for (const std::shared_ptr<engine::SERVER>& session : engine::Sessions()) {
        if (session->chatPage == nullptr) continue;
        const std::string serverFile = WindowLogFile(*session, nullptr);
        // The session's folder with its slash, so that "net/" does not also match files of
        // "network". SafeFileName replaces slashes inside names, which makes the first one the
        // separator.
        const std::string_view network = std::string_view(serverFile).substr(0, serverFile.find('/') + 1);
        if (!file.starts_with(network)) continue;
        // Stays null when no open window logs to this file, and AddLine then shows the notice in
        // the server window.
        std::shared_ptr<engine::IRCWINDOW> shownIn;
        for (const std::shared_ptr<engine::IRCWINDOW>& window : session->windows) {
            if (WindowLogFile(*session, window.get()) == file) shownIn = window;
        }
        session->chatPage->AddLine(shownIn, text);
        return;
    }
}

// Empty until StartChatLogs fills it and again after StopChatLogs, which is why the other entry
// points test it first.
std::unique_ptr<ChatLogs>& ProcessChatLogs()
{
    static std::unique_ptr<ChatLogs> logs;
    return logs;
}

}  // namespace

ChatLogs::~ChatLogs()
{
    Stop();
}

void ChatLogs::Apply()
{
    const std::filesystem::path folder = settings::LogsFolder();
    if (!settings::ReadKeepLogs() || folder.empty()) {
        // Destroying a writer waits for its last lines, so that happens on a thread that owns it.
        // The move leaves m_writer null at once: LineStored hands over nothing more, and a later
        // Apply can start a new writer.
        if (m_writer) m_retiring.emplace_back([writer = std::move(m_writer)]() mutable { writer.reset(); });
        return;
    }
    // A running writer is kept, together with the folder and options it was started with.
    if (m_writer) return;
    engine::UiDispatcher& dispatcher = m_dispatcher;
    // The notice is built and shown in the posted task, as sessions and windows belong to the UI
    // thread. The strings and folder are captured by value to outlive the call; the dispatcher is
    // held by reference and must outlive the writer.
    auto onFailure = [&dispatcher, folder](const std::string& file, const std::string& reason) {
        const std::string path = (folder / file).string();
        dispatcher.Post([file, path, reason] {
            ShowFailure(file, Notice(settings::UiMessage::ChatLogStopped,
                                     {engine::ToUtf16(path), engine::ToUtf16(reason)}));
        });
    };
    m_writer = std::make_unique<LogWriter>(folder, std::move(onFailure), m_options);
}

void ChatLogs::Stop()
{
    m_writer.reset();
    // Destroying a jthread joins it, so this waits for the writers that Apply set aside.
    m_retiring.clear();
}

void ChatLogs::LineStored(const engine::SERVER& session, const engine::IRCWINDOW* window, std::string_view utf8,
                          engine::LineTime time)
{
    if (!m_writer) return;
    // Append reports FirstDropped for the first lost line, so later losses add no further notices.
    if (m_writer->Append(WindowLogFile(session, window), time, utf8) != LogWriter::Handed::FirstDropped) return;
    // Carries the handle rather than the session, which may be closed before the task runs; the
    // lookup then finds nothing and the notice is left out.
    m_dispatcher.Post([handle = session.Handle()] {
        const std::shared_ptr<engine::SERVER> dropped = engine::FindSession(handle);
        if (dropped && dropped->chatPage) {
            dropped->chatPage->AddLine(nullptr, Notice(settings::UiMessage::ChatLogLinesDropped));
        }
    });
}

void StartChatLogs(engine::UiDispatcher& dispatcher)
{
    ProcessChatLogs() = std::make_unique<ChatLogs>(dispatcher);
    ProcessChatLogs()->Apply();
}

void ApplyChatLogSetting()
{
    if (ProcessChatLogs()) ProcessChatLogs()->Apply();
}

void LogStoredLine(const engine::SERVER& session, const engine::IRCWINDOW* window, std::string_view utf8,
                   engine::LineTime time)
{
    if (ProcessChatLogs()) ProcessChatLogs()->LineStored(session, window, utf8, time);
}

void StopChatLogs()
{
    // The destructor calls Stop, so this returns after the remaining lines are written and the
    // writer threads have ended.
    ProcessChatLogs().reset();
}

}  // namespace parlix::logs
