// The send loop: accept one peer, stream the file while reading its acknowledgements, end when
// the peer acknowledged every byte.
#include "dcc/send_worker.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "dcc/acknowledgement.h"
#include "dcc/listen_socket.h"
#include "dcc/pending_file.h"
#include "engine/protocol/utf_text.h"

namespace parlix::dcc {

namespace {

// One read and one send per wake-up: blocks this large keep the sender at the speed of a plain
// loop (bench_dcc) while the memory stays one block, whatever the file's size.
constexpr int kBlockSize = 256 * 1024;

// A non-blocking connection under way to address:port, or -1.
int ConnectTo(const std::string& address, std::uint16_t port)
{
    sockaddr_storage storage{};
    socklen_t length = 0;
    auto* ipv4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* ipv6 = reinterpret_cast<sockaddr_in6*>(&storage);
    if (::inet_pton(AF_INET, address.c_str(), &ipv4->sin_addr) == 1) {
        ipv4->sin_family = AF_INET;
        ipv4->sin_port = htons(port);
        length = sizeof *ipv4;
    } else if (::inet_pton(AF_INET6, address.c_str(), &ipv6->sin6_addr) == 1) {
        ipv6->sin6_family = AF_INET6;
        ipv6->sin6_port = htons(port);
        length = sizeof *ipv6;
    } else {
        return -1;
    }
    const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    // On a non-blocking socket EINPROGRESS means the attempt goes on; Connected learns later how
    // it ended.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int Milliseconds(std::chrono::milliseconds timeout)
{
    // poll takes an int and reads a negative one as "wait for ever", so the value is held between
    // 0 and INT_MAX.
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, INT_MAX));
}

}  // namespace

SendWorker::SendWorker(PENDING_FILE& record, SendSetup setup, TransferEnded ended) : m_setup(std::move(setup))
{
    m_stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_answerFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Leaving before the thread starts is what makes Ready() false; the destructor closes
    // whichever descriptor did open.
    if (m_stopFd < 0 || m_answerFd < 0) return;
    if (!m_setup.passive) {
        // Listening begins here and not in the thread, so Port() is settled when the constructor
        // returns and the offer can name it.
        m_listenFd = ListenAt(m_setup.bindAddress, m_setup.ports, m_port);
        if (m_listenFd < 0) {
            m_port = 0;
            return;
        }
    }
    m_thread = std::thread(&SendWorker::Run, this, std::ref(record), std::move(ended));
}

SendWorker::~SendWorker()
{
    // The join must come first: the thread polls these descriptors and may close m_listenFd
    // itself.
    StopAndJoin();
    if (m_listenFd >= 0) ::close(m_listenFd);
    if (m_stopFd >= 0) ::close(m_stopFd);
    if (m_answerFd >= 0) ::close(m_answerFd);
}

void SendWorker::Stop()
{
    if (m_stopFd < 0) return;
    const std::uint64_t one = 1;
    // Nothing reads this counter back, so the descriptor stays readable: a stop also ends every
    // later Wait, even one that begins after this call.
    [[maybe_unused]] const auto written = ::write(m_stopFd, &one, sizeof one);
}

void SendWorker::StopAndJoin()
{
    Stop();
    if (m_thread.joinable()) m_thread.join();
}

bool SendWorker::ResumeFrom(std::int64_t position, std::int64_t size)
{
    // A position equal to size is accepted; Stream then has no byte left to send.
    if (position < 0 || position > size) return false;
    std::lock_guard lock(m_startMutex);
    // Begin sets m_begun and reads m_start under the same lock, so a position is either used by
    // the transfer or refused here, never accepted and then missed.
    if (m_begun) return false;
    m_start = position;
    return true;
}

bool SendWorker::PeerListens(const std::string& address, std::uint16_t port)
{
    if (!m_setup.passive) return false;
    {
        std::lock_guard lock(m_startMutex);
        // m_peerPort doubles as the mark that an answer was taken: 0 means none yet.
        if (m_begun || m_peerPort != 0) return false;
        m_peerAddress = address;
        m_peerPort = port;
    }
    // Signalled only after address and port are stored, so Connected finds both when it wakes.
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(m_answerFd, &one, sizeof one);
    return true;
}

std::int64_t SendWorker::Begin()
{
    std::lock_guard lock(m_startMutex);
    m_begun = true;
    return m_start;
}

int SendWorker::Wait(int fd, short events, std::chrono::milliseconds timeout) const
{
    pollfd fds[2] = {{fd, events, 0}, {m_stopFd, POLLIN, 0}};
    int ready = 0;
    do {
        // A signal restarts the wait with the full timeout.
        ready = ::poll(fds, 2, Milliseconds(timeout));
    } while (ready < 0 && errno == EINTR);
    // The stop descriptor is looked at before fd, so a stop wins even when the peer has data
    // waiting.
    if (ready < 0 || fds[1].revents != 0) return -1;
    // poll may report POLLHUP or POLLERR without being asked, so the result can hold more than the
    // events requested.
    return ready == 0 ? 0 : fds[0].revents;
}

// Sends while the peer takes bytes and reads every acknowledgement that is there, so a receiver
// that blocks on writing its counts never stalls the transfer.
EndReason SendWorker::Stream(PENDING_FILE& record, int connection, int file, std::int64_t start)
{
    const std::int64_t size = record.announcedSize;
    std::vector<char> block(kBlockSize);
    // Counts from the beginning of the file, not of the connection: after a resume at 1000 the
    // first read is at offset 1000, and the end is still size.
    std::int64_t sent = start;
    AcknowledgedCount acks(start);
    record.bytesReceived = start;
    for (;;) {
        if (acks.Acknowledged() >= size) return kEndComplete;
        // Once everything is sent only acknowledgements matter. A socket with free buffer space is
        // always writable, so asking for POLLOUT then would make poll return at once, over and
        // over.
        const short events = sent < size ? POLLIN | POLLOUT : POLLIN;
        const int ready = Wait(connection, events, m_setup.idleTimeout);
        if (ready < 0) return kEndStopped;
        if (ready == 0) return kEndNothingArrived;
        // Hang-up and error are handled by reading too: recv turns them into 0 or an errno, after
        // any bytes that are still queued.
        if (ready & (POLLIN | POLLHUP | POLLERR)) {
            unsigned char bytes[512];
            const ssize_t n = ::recv(connection, bytes, sizeof bytes, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                return acks.Acknowledged() >= size ? kEndComplete : kEndClosedEarly;
            }
            if (n > 0) acks.Take(bytes, static_cast<std::size_t>(n), sent);
            record.bytesReceived = acks.Acknowledged();
        }
        if ((ready & POLLOUT) && sent < size) {
            // Never reads past the announced size, even if the file has grown. With 300000 bytes
            // the blocks are 262144 and then 37856.
            const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(kBlockSize, size - sent));
            // pread takes its offset from sent, so when send accepts only part of a block, the
            // next round reads again from the first unsent byte and no remainder has to be kept.
            const ssize_t got = ::pread(file, block.data(), wanted, sent);
            // The file shrank (or failed) under us: what is left cannot be sent as announced.
            if (got <= 0) return kEndNoFile;
            // Without MSG_NOSIGNAL, sending to a peer that has gone would raise SIGPIPE, which by
            // default ends the whole process.
            const ssize_t n = ::send(connection, block.data(), static_cast<std::size_t>(got), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n < 0 && errno != EAGAIN && errno != EINTR) return kEndClosedEarly;
            if (n > 0) sent += n;
        }
    }
}

int SendWorker::Accepted(EndReason& reason)
{
    const int ready = Wait(m_listenFd, POLLIN, m_setup.listenTimeout);
    reason = ready < 0 ? kEndStopped : kEndNobodyCame;
    if (ready <= 0) return -1;
    const int connection = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    // Offered to one peer: nobody else may connect once it came.
    ::close(m_listenFd);
    // Marks the socket as closed, so that Run and the destructor do not close a number the system
    // may have given to something else by then.
    m_listenFd = -1;
    reason = kEndNoConnection;
    return connection;
}

int SendWorker::Connected(EndReason& reason)
{
    const int ready = Wait(m_answerFd, POLLIN, m_setup.listenTimeout);
    reason = ready < 0 ? kEndStopped : kEndNobodyCame;
    if (ready <= 0) return -1;
    std::string address;
    std::uint16_t port = 0;
    {
        std::lock_guard lock(m_startMutex);
        address = m_peerAddress;
        port = m_peerPort;
    }
    reason = kEndNoConnection;
    const int connection = ConnectTo(address, port);
    if (connection < 0) return -1;
    // Reaching a peer that has answered is limited by idleTimeout; listenTimeout covered only the
    // wait for its answer.
    const int writable = Wait(connection, POLLOUT, m_setup.idleTimeout);
    int error = 0;
    socklen_t length = sizeof error;
    // A failed connect makes the socket writable as well; only SO_ERROR tells the two apart.
    if (writable <= 0 || ::getsockopt(connection, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
        // A time-out or a refusal keeps kEndNoConnection.
        if (writable < 0) reason = kEndStopped;
        ::close(connection);
        return -1;
    }
    return connection;
}

EndReason SendWorker::Serve(PENDING_FILE& record, TransferEnd& end)
{
    EndReason reason = kNotEnded;
    const int connection = m_setup.passive ? Connected(reason) : Accepted(reason);
    if (connection < 0) return reason;
    // Called only once the peer is connected, so a resume can still change the position during the
    // whole wait before it.
    const std::int64_t start = Begin();
    const int file = ::open(engine::ToUtf8(record.localPath).c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        // Saved before close, which may overwrite errno.
        end.error = errno;
        ::close(connection);
        return kEndNoFile;
    }
    record.MarkStarted(start);
    reason = Stream(record, connection, file, start);
    ::close(file);
    ::close(connection);
    return reason;
}

void SendWorker::Run(PENDING_FILE& record, TransferEnded ended)
{
    TransferEnd end;
    end.path = record.localPath;
    end.reason = Serve(record, end);
    // An offer nobody took must not leave its port open until the record goes.
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
    }
    // Error and reason are written before MarkEnded and the callback, so code run by either finds
    // them filled in.
    record.endError = end.error;
    record.endReason = end.reason;
    record.MarkEnded(end.reason == kEndComplete);
    // Runs on this worker's thread: calling StopAndJoin or destroying the worker from inside it
    // would make the thread join itself.
    if (ended) ended(end);
}

}  // namespace parlix::dcc
