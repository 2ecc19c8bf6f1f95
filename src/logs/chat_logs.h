// ChatLogs: every shown line of every session appended to its window's log file, when the
// settings say so.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/store/line_time.h"
#include "logs/log_writer.h"

namespace parlix::engine {
class IRCWINDOW;
class SERVER;
class UiDispatcher;
}  // namespace parlix::engine

namespace parlix::logs {

// Lives on the UI thread. While logging is on, a LogWriter below the logs folder takes the lines;
// the UI thread only hands them over. Problems are told in the chat, once each, through notices
// posted to the UI thread: a log file that cannot be written (in its window, or in the session's
// server window once that window is closed; that window is not logged any more) and lines
// dropped because the disk could not keep up (in the server window of the session whose line
// was dropped first).
class ChatLogs {
public:
    explicit ChatLogs(engine::UiDispatcher& dispatcher) : m_dispatcher(dispatcher) {}
    // Stops like Stop.
    ~ChatLogs();
    ChatLogs(const ChatLogs&) = delete;
    ChatLogs& operator=(const ChatLogs&) = delete;

    // Starts logging when `KeepLogs` is on and the logs folder is known; stops it otherwise.
    // Starting again after a stop gives files that had failed another try. Stopping here does
    // not wait for the disk: the writer finishes its last lines on a thread of its own.
    void Apply();
    // Writes every line handed over so far, closes the files and ends the writer threads; waits
    // for them (the program's quit).
    void Stop();
    bool IsLogging() const { return m_writer != nullptr; }

    // A line was stored in window (null: the server window) of session.
    void LineStored(const engine::SERVER& session, const engine::IRCWINDOW* window, std::string_view utf8,
                    engine::LineTime time);

    // Options of the writers started from now on (tests make the queue small).
    void SetWriterOptions(LogWriter::Options options) { m_options = options; }

private:
    engine::UiDispatcher& m_dispatcher;
    LogWriter::Options m_options;
    std::unique_ptr<LogWriter> m_writer;
    // Writers being stopped by Apply, each finishing on its own thread.
    std::vector<std::jthread> m_retiring;
};

// The program's one ChatLogs, which the app's session hooks feed and the settings page's tick
// applies. UI thread only. Start makes it and applies the settings; Stop (at quit) writes
// what is left and ends it; the others do nothing before Start and after Stop.
void StartChatLogs(engine::UiDispatcher& dispatcher);
void ApplyChatLogSetting();
void LogStoredLine(const engine::SERVER& session, const engine::IRCWINDOW* window, std::string_view utf8,
                   engine::LineTime time);
void StopChatLogs();

}  // namespace parlix::logs
