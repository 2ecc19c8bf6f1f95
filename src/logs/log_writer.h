// LogWriter: appends chat lines to their log files on a thread of its own.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/store/line_time.h"
#include "logs/log_line_format.h"

namespace parlix::logs {

// The caller (the UI thread) only hands lines over: Append copies the line into a queue under a
// short lock and never touches the disk. The writer thread takes the whole queue at once, at
// the latest flushInterval after the first line arrived (sooner once much is waiting), formats
// each file's lines into one piece and writes it with one call per file, so a busy channel costs
// one write a second rather than one per line. Files stay open between batches, at most
// maxOpenFiles at once (the least recently written is closed first).
//
// The queue is bounded: when the disk is far slower than the chat, lines that do not fit are
// dropped rather than held without end. An empty queue takes a line of any size, so a line is
// never dropped for its length alone. A file that cannot be opened or written (no space, a
// folder that cannot be made) is reported once to the failure handler and gets no more lines.
// Destruction writes every line handed over before it, closes the files and joins the thread.
class LogWriter {
public:
    struct Options {
        // Room for a received line at its longest (16 MiB and its cut note) behind others.
        std::size_t maxQueuedBytes = 48 * 1024 * 1024;
        std::size_t maxOpenFiles = 64;
        std::chrono::milliseconds flushInterval{1000};
    };
    // What became of a line handed over: queued, or dropped because the queue was full. Only the
    // first line dropped since the writer last caught up is FirstDropped, so the user is told
    // once per stretch of dropping rather than once per line.
    enum class Handed { Queued, Dropped, FirstDropped };
    // Called on the writer thread with the file (as handed to Append) and the system's reason.
    using FailureHandler = std::function<void(const std::string& file, const std::string& reason)>;

    LogWriter(std::filesystem::path folder, FailureHandler onFailure);
    LogWriter(std::filesystem::path folder, FailureHandler onFailure, Options options);
    ~LogWriter();
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    // Queues the display line (UTF-8, formatting codes kept) for file, a relative path below the
    // folder ("network/window.log") made safe by the caller. Any thread.
    Handed Append(std::string_view file, engine::LineTime time, std::string_view displayLine);

private:
    // One queued line: the file's name followed by the line's text, in one allocation.
    struct Entry {
        std::string bytes;
        std::size_t fileLength;
        engine::LineTime time;
    };
    struct FileState {
        std::string pending;
        int fd = -1;
        bool failed = false;
        std::uint64_t lastWrite = 0;
    };

    void Run();
    void WriteBatch(const std::vector<Entry>& batch);
    void WritePending(const std::string& file, FileState& state);
    bool Open(const std::string& file, FileState& state);
    void CloseLeastRecent();
    void Fail(const std::string& file, FileState& state, int error);

    const std::filesystem::path m_folder;
    const FailureHandler m_onFailure;
    const Options m_options;

    std::mutex m_mutex;  // guards the members up to m_thread only
    std::condition_variable m_wake;
    std::vector<Entry> m_queue;
    std::size_t m_queuedBytes = 0;
    bool m_dropping = false;
    bool m_stopping = false;

    // Writer thread only.
    std::unordered_map<std::string, FileState> m_files;
    std::size_t m_openFiles = 0;
    std::uint64_t m_writes = 0;
    LogLineFormat m_format;

    std::thread m_thread;
};

}  // namespace parlix::logs
