// The receive loop: connect, append to the local file up to the announced size, never send.
#include "dcc/receive_worker.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "dcc/pending_file.h"
#include "engine/protocol/utf_text.h"

namespace parlix::dcc {

namespace {

constexpr int kBufferSize = 10000;

// Writes all bytes unless the file refuses (a full disk); returns how many were written.
std::int64_t WriteAll(int fd, const char* data, std::int64_t length)
{
    std::int64_t written = 0;
    while (written < length) {
        const ssize_t n = ::write(fd, data + written, static_cast<size_t>(length - written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += n;
    }
    return written;
}

// A port a TCP connection can go to. On Linux a connect to the unspecified address 0.0.0.0
// reaches this machine, which an offer with an unreadable address must never do.
bool Connectable(const PENDING_FILE& record)
{
    return record.remotePort > 0 && record.remotePort <= 65535 && record.remoteAddress != "0.0.0.0";
}

// Receives into fd until the peer closes, a read or write fails, or the announced size is
// reached. False when the transfer went wrong even if the count matches: a short write, or a
// peer that sent more than announced. Bytes past a non-zero announced size are never written,
// so a peer that keeps sending cannot fill the disk; the file then holds exactly the announced
// bytes.
bool ReceiveInto(engine::XSOCKET& socket, int fd, PENDING_FILE& record)
{
    const std::int64_t size = record.announcedSize;
    std::vector<char> buffer(kBufferSize);
    std::int64_t received = 0;
    for (;;) {
        const int n = socket.ReceivePlain(buffer.data(), kBufferSize);
        if (n <= 0) return true;
        // A negative size announces nothing that could be received.
        const std::int64_t room = size == 0 ? n : std::max<std::int64_t>(size - received, 0);
        const std::int64_t wanted = std::min<std::int64_t>(n, room);
        const std::int64_t written = WriteAll(fd, buffer.data(), wanted);
        received += written;
        record.bytesReceived = received;
        if (written < wanted) return false;  // the file refused, a full disk for instance
        if (wanted < n) return false;        // more than announced
        if (size != 0 && received == size) return true;
    }
}

}  // namespace

ReceiveWorker::ReceiveWorker(PENDING_FILE& record, std::u16string localPath, RevealFile revealed)
{
    // Created here, before the thread runs, so that a Stop at any moment reaches the socket.
    m_socket.Create(AF_INET6);
    m_thread = std::thread(&ReceiveWorker::Run, this, std::ref(record), std::move(localPath), std::move(revealed));
}

ReceiveWorker::~ReceiveWorker()
{
    StopAndJoin();
}

void ReceiveWorker::Stop()
{
    m_socket.Close();
}

void ReceiveWorker::StopAndJoin()
{
    Stop();
    if (m_thread.joinable()) m_thread.join();
}

void ReceiveWorker::Run(PENDING_FILE& record, std::u16string localPath, RevealFile revealed)
{
    const bool connected = Connectable(record) && m_socket.IsValid() &&
                           m_socket.ConnectByName(record.remoteAddress, static_cast<std::uint16_t>(record.remotePort));
    if (!connected) {
        m_socket.Close();
        record.state = kFailed;
        return;
    }
    // Created here, never opened: the accept saw no file at this path, and a file or link that
    // appeared since (another transfer to the same name, anything in a shared folder) must not be
    // written into.
    const int fd = ::open(engine::ToUtf8(localPath).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        m_socket.Close();
        record.state = kFailed;
        return;
    }
    record.state = kReceiving;
    const bool withinSize = ReceiveInto(m_socket, fd, record);
    record.state = withinSize && record.bytesReceived == record.announcedSize ? kComplete : kFailed;
    m_socket.Close();
    ::close(fd);
    if (revealed) revealed(localPath);
}

}  // namespace parlix::dcc
