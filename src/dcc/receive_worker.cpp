// The receive loop: connect, append to the local file up to the announced size; for a SEND
// offer, send the count back whenever the reader caught up with the sender.
#include "dcc/receive_worker.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "dcc/acknowledgement.h"
#include "dcc/listen_socket.h"
#include "dcc/pending_file.h"
#include "engine/protocol/utf_text.h"

namespace parlix::dcc {

namespace {

constexpr int kBufferSize = 10000;

// Writes all bytes unless the file refuses (a full disk, a file-size limit); returns how many
// were written and leaves the reason in error.
std::int64_t WriteAll(int fd, const char* data, std::int64_t length, int& error)
{
    std::int64_t written = 0;
    while (written < length) {
        const ssize_t n = ::write(fd, data + written, static_cast<size_t>(length - written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;  // a write that takes nothing has no room
            break;
        }
        written += n;
    }
    return written;
}

// A port a TCP connection can go to. On Linux a connect to the unspecified address 0.0.0.0
// reaches this machine, which an offer with an unreadable address must never do.
bool Connectable(const PENDING_FILE& record)
{
    in6_addr ipv6{};
    const bool unspecifiedIpv6 = ::inet_pton(AF_INET6, record.remoteAddress.c_str(), &ipv6) == 1 &&
                                 (IN6_IS_ADDR_UNSPECIFIED(&ipv6) || (IN6_IS_ADDR_V4MAPPED(&ipv6) &&
                                                                    ipv6.s6_addr32[3] == 0));
    return record.remotePort > 0 && record.remotePort <= 65535 && record.remoteAddress != "0.0.0.0" &&
           !unspecifiedIpv6;
}

// The acknowledgements of one connection. None waits for the peer: a sender that reads them
// only now and then (or only at the end) must not stop the reader, since it would then stop
// sending to us in turn. A count the socket cannot take yet stays due, and only the latest due
// count goes out, a count half taken first being completed so the stream stays in 4-byte steps.
class Acknowledgements {
public:
    // start: the count before the first byte of this connection (a resume goes on from there).
    Acknowledgements(engine::XSOCKET& socket, std::int64_t start) : m_socket(socket), m_latest(start), m_queued(start)
    {
    }

    // The bytes received so far, sent with the next Post.
    void Note(std::int64_t received) { m_latest = received; }
    // Makes the latest count due and sends what the socket takes; false when the peer is gone.
    bool Post()
    {
        if (m_latest != m_queued) {
            m_queued = m_latest;
            m_due = true;
        }
        return Flush();
    }
    bool Flush()
    {
        for (;;) {
            if (m_taken == kCountSize) {
                if (!m_due) return true;
                m_count = Acknowledgement(m_queued);
                m_taken = 0;
                m_due = false;
            }
            const int n = m_socket.SendNow(reinterpret_cast<const char*>(m_count.data()) + m_taken, kCountSize - m_taken);
            if (n < 0) return false;
            if (n == 0) return true;
            m_taken += n;
        }
    }
    bool Pending() const { return m_due || m_taken < kCountSize; }
    // The count last made due (sent or not).
    std::int64_t Queued() const { return m_queued; }
    // The last count is what the sender waits for: it goes out within idleMs or the peer is gone.
    bool Finish(int idleMs)
    {
        if (!Post()) return false;
        while (Pending()) {
            if (m_socket.WaitEvents(POLLOUT, idleMs) <= 0 || !Flush()) return false;
        }
        return true;
    }

private:
    static constexpr int kCountSize = 4;
    engine::XSOCKET& m_socket;
    std::array<unsigned char, kCountSize> m_count{};
    int m_taken = kCountSize;  // bytes of m_count on the wire
    std::int64_t m_latest;
    std::int64_t m_queued;
    bool m_due = false;
};

// While the data flows the count goes back at least this often, so a sender that keeps only so
// much unacknowledged sees progress before the reader catches up with it.
constexpr std::int64_t kAcknowledgeEvery = 256 * 1024;

int WaitMilliseconds(std::chrono::milliseconds timeout)
{
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 1, std::numeric_limits<int>::max()));
}

// The next read. After a read that filled the buffer more is most likely waiting, so the read
// does not wait; when nothing is, the reader has caught up with the sender, and that is when a
// sender may wait for the count, so it goes out before the reader waits. The waiting read is
// bounded by the receive time-out (idleMs); while a count is due it also waits for room for it.
// Returns the bytes, 0 when the peer closed, -1 when the connection failed, kNothingWaiting after
// idleMs without a byte.
int NextRead(engine::XSOCKET& socket, std::vector<char>& buffer, Acknowledgements* acks, bool& caughtUp, int idleMs)
{
    const int capacity = static_cast<int>(buffer.size());
    for (;;) {
        if (!caughtUp || (acks && acks->Pending())) {
            const int n = socket.ReceiveNow(buffer.data(), capacity);
            if (n != engine::XSOCKET::kNothingWaiting) return n;
            if (!caughtUp && acks && !acks->Post()) return -1;
            caughtUp = true;
        }
        if (!acks || !acks->Pending()) {
            const int n = socket.ReceivePlain(buffer.data(), capacity);
            return n < 0 && socket.ReceiveTimedOut() ? engine::XSOCKET::kNothingWaiting : n;
        }
        const int events = socket.WaitEvents(POLLIN | POLLOUT, idleMs);
        if (events == 0) return engine::XSOCKET::kNothingWaiting;
        if (events < 0) return -1;
        if ((events & POLLOUT) != 0 && !acks->Flush()) return -1;
    }
}

// Receives into fd until the peer closes, a read or write fails, nothing comes for idleMs, or
// the announced size is reached. Bytes past the announced size are never written, so a peer
// that keeps sending cannot fill the disk: the file then holds exactly the announced bytes, and
// an offer of 0 bytes (or fewer) stops at the first byte that comes.
EndReason ReceiveInto(engine::XSOCKET& socket, int fd, PENDING_FILE& record, int idleMs, std::int64_t received,
                      int& error)
{
    const std::int64_t size = record.announcedSize;
    std::vector<char> buffer(kBufferSize);
    std::optional<Acknowledgements> acks;
    if (record.acknowledge) acks.emplace(socket, received);
    socket.SetReceiveTimeout(std::chrono::milliseconds(idleMs));
    bool caughtUp = true;
    for (;;) {
        const int n = NextRead(socket, buffer, acks ? &*acks : nullptr, caughtUp, idleMs);
        if (n == engine::XSOCKET::kNothingWaiting) return kEndNothingArrived;
        // Only the peer closing completes an offer of 0 bytes; a broken connection does not.
        if (n < 0) return kEndClosedEarly;
        if (n == 0) return received == size ? kEndComplete : kEndClosedEarly;
        const std::int64_t room = std::max<std::int64_t>(size - received, 0);
        const std::int64_t wanted = std::min<std::int64_t>(n, room);
        const std::int64_t written = WriteAll(fd, buffer.data(), wanted, error);
        received += written;
        record.bytesReceived = received;
        if (written < wanted) return kEndWriteFailed;
        if (wanted < n) return kEndMoreThanAnnounced;
        caughtUp = n < kBufferSize;
        if (acks && wanted > 0) {
            acks->Note(received);
            const bool now = caughtUp || received - acks->Queued() >= kAcknowledgeEvery;
            if (now && !acks->Post()) return kEndClosedEarly;
        }
        // A sender waits for the last acknowledgement before it closes; one that cannot take it
        // went away.
        if (received == size) return !acks || acks->Finish(idleMs) ? kEndComplete : kEndClosedEarly;
    }
}

std::string PartPath(const std::string& path)
{
    return path + ".part";
}

}  // namespace

ReceiveWorker::ReceiveWorker(PENDING_FILE& record, std::u16string localPath, std::chrono::milliseconds idleTimeout,
                             TransferEnded ended, std::optional<ResumeStart> resume,
                             std::optional<PassiveListen> passive)
    : m_idleTimeout(idleTimeout), m_resume(resume), m_passive(passive), m_awaiting(resume.has_value())
{
    // Created here, before the thread runs, so that a Stop at any moment reaches the socket.
    m_socket.Create(AF_INET6);
    m_thread = std::thread(&ReceiveWorker::Run, this, std::ref(record), std::move(localPath), std::move(ended));
}

ReceiveWorker::~ReceiveWorker()
{
    StopAndJoin();
    if (m_passive && m_passive->fd >= 0) ::close(m_passive->fd);
}

void ReceiveWorker::Stop()
{
    {
        std::lock_guard lock(m_acceptMutex);
        m_stopped = true;
    }
    m_acceptChanged.notify_all();
    m_socket.Close();
}

bool ReceiveWorker::ResumeAccepted(std::int64_t position)
{
    {
        std::lock_guard lock(m_acceptMutex);
        if (!m_awaiting || m_acceptedAt) return false;
        m_acceptedAt = position;
    }
    m_acceptChanged.notify_all();
    return true;
}

bool ReceiveWorker::AwaitingAccept() const
{
    std::lock_guard lock(m_acceptMutex);
    return m_awaiting && !m_acceptedAt;
}

// The peer answers a resume with ACCEPT, or not at all: the wait is bounded, and only the very
// position asked for is taken, since any other would leave a gap or an overlap in the file.
EndReason ReceiveWorker::AwaitAccept()
{
    std::unique_lock lock(m_acceptMutex);
    const bool answered = m_acceptChanged.wait_for(lock, m_resume->acceptTimeout,
                                                   [this] { return m_stopped || m_acceptedAt.has_value(); });
    m_awaiting = false;
    if (m_stopped) return kEndStopped;
    if (!answered) return kEndResumeNotAccepted;
    return *m_acceptedAt == m_resume->position ? kNotEnded : kEndResumeRefused;
}

// A new file is created, never opened: the accept saw no file at this path, and a file or link
// that appeared since (another transfer to the same name, anything in a shared folder) must not
// be written into. A resumed file is opened without following a link, and only when it still
// has the size the peer was asked to go on from.
int ReceiveWorker::OpenTarget(PENDING_FILE& record, const std::string& path, TransferEnd& end, std::int64_t& received)
{
    const int flags = m_resume ? O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC
                               : O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC;
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        end.error = errno;
        return -1;
    }
    received = 0;
    if (m_resume) {
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != m_resume->position) {
            ::close(fd);
            end.error = 0;
            return -2;
        }
        received = m_resume->position;
    }
    record.bytesReceived = received;
    return fd;
}

// A passive peer connects to us: the one connection is taken and the socket closed, so nobody
// else can come in its place.
EndReason ReceiveWorker::Reach(const PENDING_FILE& record)
{
    if (!m_passive) {
        const bool connected = Connectable(record) && m_socket.IsValid() &&
                               m_socket.ConnectByName(record.remoteAddress, static_cast<std::uint16_t>(record.remotePort));
        return connected ? kNotEnded : kEndNoConnection;
    }
    const int ready = m_socket.WaitOtherReady(m_passive->fd, POLLIN, WaitMilliseconds(m_passive->timeout));
    if (ready == 0) return kEndNobodyCame;
    const int connection = ready < 0 ? -1 : AcceptOne(m_passive->fd);
    ::close(m_passive->fd);
    m_passive->fd = -1;
    if (connection < 0 || !m_socket.Adopt(connection)) return kEndNoConnection;
    // A stop that came before the new socket was in place did not reach it.
    return m_stopped ? kEndStopped : kNotEnded;
}

void ReceiveWorker::StopAndJoin()
{
    Stop();
    if (m_thread.joinable()) m_thread.join();
}

EndReason ReceiveWorker::Receive(PENDING_FILE& record, const std::u16string& localPath, TransferEnd& end)
{
    if (m_resume) {
        const EndReason accepted = AwaitAccept();
        if (accepted != kNotEnded) return accepted;
    }
    const EndReason reached = Reach(record);
    if (reached != kNotEnded) return reached;
    // A peer that stops reading its acknowledgements must not hold the worker for ever.
    m_socket.SetSendTimeout(m_idleTimeout);
    const std::string finalPath = engine::ToUtf8(localPath);
    const std::string writtenPath = record.acknowledge ? PartPath(finalPath) : finalPath;
    std::int64_t received = 0;
    const int fd = OpenTarget(record, writtenPath, end, received);
    if (fd == -2) return kEndResumeRefused;
    if (fd < 0) return kEndNoFile;
    end.fileMade = true;
    end.path = engine::ToUtf16(writtenPath);
    record.MarkStarted(received);
    EndReason reason = ReceiveInto(m_socket, fd, record, WaitMilliseconds(m_idleTimeout), received, end.error);
    // What was written stays, also after a failed write: the file is closed, never removed.
    ::close(fd);
    if (reason == kEndComplete && record.acknowledge) {
        // Never over a file that took the name meanwhile: then the whole file keeps ".part".
        if (::renameat2(AT_FDCWD, writtenPath.c_str(), AT_FDCWD, finalPath.c_str(), RENAME_NOREPLACE) != 0) {
            end.error = errno;
            return kEndNoFile;
        }
        end.path = localPath;
    }
    return reason;
}

void ReceiveWorker::Run(PENDING_FILE& record, std::u16string localPath, TransferEnded ended)
{
    TransferEnd end;
    end.path = localPath;
    end.reason = Receive(record, localPath, end);
    if (end.reason != kEndComplete && m_stopped) end.reason = kEndStopped;
    m_socket.Close();
    record.endError = end.error;
    record.endReason = end.reason;
    record.MarkEnded(end.reason == kEndComplete);
    if (ended) ended(end);
}

}  // namespace parlix::dcc
