// The receive loop: connect, append to the local file up to the announced size; for a SEND
// offer, acknowledge the count after every read.
#include "dcc/receive_worker.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "dcc/acknowledgement.h"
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

bool Acknowledge(engine::XSOCKET& socket, std::int64_t received)
{
    const auto bytes = Acknowledgement(received);
    return socket.SendPlain(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())) ==
           static_cast<int>(bytes.size());
}

int WaitMilliseconds(std::chrono::milliseconds timeout)
{
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 1, std::numeric_limits<int>::max()));
}

// Receives into fd until the peer closes, a read or write fails, nothing comes for idleMs, or
// the announced size is reached. Bytes past the announced size are never written, so a peer
// that keeps sending cannot fill the disk: the file then holds exactly the announced bytes, and
// an offer of 0 bytes (or fewer) stops at the first byte that comes.
EndReason ReceiveInto(engine::XSOCKET& socket, int fd, PENDING_FILE& record, int idleMs, int& error)
{
    const std::int64_t size = record.announcedSize;
    std::vector<char> buffer(kBufferSize);
    std::int64_t received = 0;
    for (;;) {
        const int ready = socket.WaitReadable(idleMs);
        if (ready == 0) return kEndNothingArrived;
        const int n = ready < 0 ? -1 : socket.ReceivePlain(buffer.data(), kBufferSize);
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
        // A sender waits for the last acknowledgement before it closes; one that cannot take it
        // went away.
        if (record.acknowledge && wanted > 0 && !Acknowledge(socket, received)) return kEndClosedEarly;
        if (received == size) return kEndComplete;
    }
}

}  // namespace

ReceiveWorker::ReceiveWorker(PENDING_FILE& record, std::u16string localPath, std::chrono::milliseconds idleTimeout,
                             TransferEnded ended)
    : m_idleTimeout(idleTimeout)
{
    // Created here, before the thread runs, so that a Stop at any moment reaches the socket.
    m_socket.Create(AF_INET6);
    m_thread = std::thread(&ReceiveWorker::Run, this, std::ref(record), std::move(localPath), std::move(ended));
}

ReceiveWorker::~ReceiveWorker()
{
    StopAndJoin();
}

void ReceiveWorker::Stop()
{
    m_stopped = true;
    m_socket.Close();
}

void ReceiveWorker::StopAndJoin()
{
    Stop();
    if (m_thread.joinable()) m_thread.join();
}

EndReason ReceiveWorker::Receive(PENDING_FILE& record, const std::u16string& localPath, TransferEnd& end)
{
    const bool connected = Connectable(record) && m_socket.IsValid() &&
                           m_socket.ConnectByName(record.remoteAddress, static_cast<std::uint16_t>(record.remotePort));
    if (!connected) return kEndNoConnection;
    // A peer that stops reading its acknowledgements must not hold the worker for ever.
    m_socket.SetSendTimeout(m_idleTimeout);
    // Created here, never opened: the accept saw no file at this path, and a file or link that
    // appeared since (another transfer to the same name, anything in a shared folder) must not be
    // written into.
    const int fd = ::open(engine::ToUtf8(localPath).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        end.error = errno;
        return kEndNoFile;
    }
    end.fileMade = true;
    record.state = kReceiving;
    const EndReason reason = ReceiveInto(m_socket, fd, record, WaitMilliseconds(m_idleTimeout), end.error);
    // What was written stays, also after a failed write: the file is closed, never removed.
    ::close(fd);
    return reason;
}

void ReceiveWorker::Run(PENDING_FILE& record, std::u16string localPath, TransferEnded ended)
{
    TransferEnd end;
    end.path = std::move(localPath);
    end.reason = Receive(record, end.path, end);
    if (end.reason != kEndComplete && m_stopped) end.reason = kEndStopped;
    m_socket.Close();
    record.endError = end.error;
    record.endReason = end.reason;
    record.state = end.reason == kEndComplete ? kComplete : kFailed;
    if (ended) ended(end);
}

}  // namespace parlix::dcc
