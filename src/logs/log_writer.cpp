// The chat log writer thread: batches the queued lines per file and appends them.
#include "logs/log_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace parlix::logs {

namespace {

// Waiting lines of this size are written without waiting for the interval to pass.
constexpr std::size_t kEarlyWriteBytes = 1024 * 1024;

}  // namespace

LogWriter::LogWriter(std::filesystem::path folder, FailureHandler onFailure)
    : LogWriter(std::move(folder), std::move(onFailure), Options{})
{
}

// The thread starts as the last step, once the folder, options, queue and file table are
// constructed, because Run uses them at once.
LogWriter::LogWriter(std::filesystem::path folder, FailureHandler onFailure, Options options)
    : m_folder(std::move(folder)), m_onFailure(std::move(onFailure)), m_options(options)
{
    // localtime_r does not read the time zone by itself.
    ::tzset();
    m_thread = std::thread([this] { Run(); });
}

// Sets the flag under the lock so Run cannot miss it between testing its condition and going to
// sleep. After the join no other thread touches m_files, so the remaining descriptors are closed
// here without a lock.
LogWriter::~LogWriter()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
    for (auto& [file, state] : m_files) {
        if (state.fd >= 0) ::close(state.fd);
    }
}

LogWriter::Handed LogWriter::Append(std::string_view file, engine::LineTime time, std::string_view displayLine)
{
    const std::size_t size = file.size() + displayLine.size();
    bool wake = false;
    {
        const std::lock_guard lock(m_mutex);
        // A line longer than the whole queue (a received line cut at its limit) still goes into
        // an empty queue: it is dropped only behind other lines, when the disk is really behind.
        if (!m_queue.empty() && m_queuedBytes + size > m_options.maxQueuedBytes) {
            const bool first = !m_dropping;
            m_dropping = true;
            return first ? Handed::FirstDropped : Handed::Dropped;
        }
        Entry entry{std::string(), file.size(), time};
        entry.bytes.reserve(size);
        entry.bytes.append(file).append(displayLine);
        // The writer sleeps until a first line arrives, then until the interval ends or much waits.
        wake = m_queue.empty() || (m_queuedBytes < kEarlyWriteBytes && m_queuedBytes + size >= kEarlyWriteBytes);
        m_queue.push_back(std::move(entry));
        m_queuedBytes += size;
    }
    if (wake) m_wake.notify_one();
    return Handed::Queued;
}

void LogWriter::Run()
{
    std::vector<Entry> batch;
    std::unique_lock lock(m_mutex);
    for (;;) {
        // The first wait sleeps until there is a line or a stop. The second lets more lines gather
        // for flushInterval, cut short by a stop or by kEarlyWriteBytes waiting.
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        m_wake.wait_for(lock, m_options.flushInterval,
                        [this] { return m_stopping || m_queuedBytes >= kEarlyWriteBytes; });
        batch.clear();
        batch.swap(m_queue);
        m_queuedBytes = 0;
        // Read together with the swap. A stop that arrives during WriteBatch is seen on the next
        // round, which takes the lines queued meanwhile before the thread ends.
        const bool stopping = m_stopping;
        lock.unlock();
        WriteBatch(batch);
        lock.lock();
        // Caught up: a later overflow is a new stretch of dropping, told anew.
        if (m_queue.empty()) m_dropping = false;
        if (stopping && m_queue.empty()) return;
    }
}

void LogWriter::WriteBatch(const std::vector<Entry>& batch)
{
    // Pointers to keys and values of an unordered_map survive rehashing, so they stay valid while
    // later entries add files.
    std::vector<std::pair<const std::string*, FileState*>> touched;
    for (const Entry& entry : batch) {
        const std::string_view bytes = entry.bytes;
        auto [found, made] = m_files.try_emplace(std::string(bytes.substr(0, entry.fileLength)));
        FileState& state = found->second;
        if (state.failed) continue;
        // Pending text is empty only before the file's first line in this batch, since formatting
        // adds at least an LF. So a file is listed once however many lines it has.
        if (state.pending.empty()) touched.emplace_back(&found->first, &state);
        m_format.Append(entry.time, bytes.substr(entry.fileLength), state.pending);
    }
    for (auto [file, state] : touched) WritePending(*file, *state);
}

void LogWriter::WritePending(const std::string& file, FileState& state)
{
    if (state.fd < 0 && !Open(file, state)) return;
    state.lastWrite = ++m_writes;
    std::string_view rest = state.pending;
    while (!rest.empty()) {
        // A write may take only part of the text: 300 of 1000 bytes leaves 700 for the next turn.
        // A signal's interruption is retried.
        const ssize_t written = ::write(state.fd, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            Fail(file, state, written < 0 ? errno : ENOSPC);
            return;
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    state.pending.clear();
}

bool LogWriter::Open(const std::string& file, FileState& state)
{
    const std::filesystem::path path = m_folder / file;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
        Fail(file, state, error.value());
        return false;
    }
    if (m_openFiles >= m_options.maxOpenFiles) CloseLeastRecent();
    // Only the user reads the logs of their chats.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        Fail(file, state, errno);
        return false;
    }
    state.fd = fd;
    ++m_openFiles;
    return true;
}

// Closes the descriptor with the smallest write number: of 7, 3 and 9 the one at 3 goes. Its
// FileState stays, so WritePending opens the file again when it has new lines.
void LogWriter::CloseLeastRecent()
{
    FileState* oldest = nullptr;
    for (auto& [file, state] : m_files) {
        if (state.fd >= 0 && (oldest == nullptr || state.lastWrite < oldest->lastWrite)) oldest = &state;
    }
    if (oldest == nullptr) return;
    ::close(oldest->fd);
    oldest->fd = -1;
    --m_openFiles;
}

// Takes the error by value because the close below may change errno. The handler runs without
// m_mutex held, as Run unlocks before WriteBatch.
void LogWriter::Fail(const std::string& file, FileState& state, int error)
{
    state.failed = true;
    state.pending.clear();
    state.pending.shrink_to_fit();
    if (state.fd >= 0) {
        ::close(state.fd);
        state.fd = -1;
        --m_openFiles;
    }
    if (m_onFailure) m_onFailure(file, std::generic_category().message(error));
}

}  // namespace parlix::logs
