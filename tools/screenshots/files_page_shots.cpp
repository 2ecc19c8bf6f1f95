// Fills the files list for the files page's picture.
#include "files_page_shots.h"

#include "dcc/file_peer.h"
#include "dcc/files_list.h"
#include "dcc/transfers.h"
#include "engine/protocol/nick.h"
#include "engine/protocol/utf_text.h"

#include <algorithm>

namespace parlix::tools {

namespace {

using dcc::test::FilePeer;

// 127.0.0.1 as the number an offer carries.
constexpr const char* kLoopback = "2130706433";
constexpr std::int64_t kRunningSize = 8 * 1024 * 1024;
// 3,452,928 of 8,388,608 bytes, about 41 percent. It must stay below kRunningSize, and differ from
// the sizes of the other transfers, because Settled knows the running transfer by this exact
// count.
constexpr std::size_t kRunningSent = 3 * 1024 * 1024 + 300 * 1024;
constexpr std::size_t kCompleteSize = 1200 * 1024;
constexpr std::size_t kFailedSent = 1024;

std::uint64_t Offer(const char16_t* nick, const std::string& name, const std::string& address, std::int32_t port,
                    std::int64_t size, const char* request = "DCC TSEND ")
{
    engine::NICK sender;
    sender.nick = nick;
    dcc::RecordOffer(sender, request + name + " " + address + " " + std::to_string(port) + " " +
                                 std::to_string(size) + "\x01");
    return dcc::Records().back()->Identity();
}

void Start(std::uint64_t tag, const std::string& path)
{
    dcc::Accept(tag, engine::ToUtf16(path), {});
}

}  // namespace

FilesDemo::FilesDemo(const std::string& folder)
{
    Offer(u"ada", "quarterly-report.pdf", "3232235777", 5000, 2457600);
    // A name that a direction override would make read "invoice-exe.pdf", shown escaped.
    Offer(u"mallory", "invoice-\xE2\x80\xAE" "fdp.exe", "134743044", 6667, 73728);
    // The form other clients send: a quoted name with blanks, an IPv6 address, 5 GiB.
    Offer(u"hedy", "\"season 2 finale.mkv\"", "2001:db8::17", 5000, 5368709120LL, "DCC SEND ");
    // A passive offer (port 0 and a token): accepting it listens here.
    engine::NICK alan;
    alan.nick = u"alan";
    dcc::RecordOffer(alan, "DCC SEND scan.png 3232235777 0 40960 17\x01");

    const auto& running = m_peers.emplace_back(std::make_unique<FilePeer>(std::string(kRunningSent, 'r'), FilePeer::Then::StayOpen));
    Start(Offer(u"grace", "conference-talk.mkv", kLoopback, running->Port(), kRunningSize), folder + "/conference-talk.mkv");

    const auto& complete = m_peers.emplace_back(std::make_unique<FilePeer>(std::string(kCompleteSize, 'c'), FilePeer::Then::Close));
    Start(Offer(u"linus", "holiday-photos.zip", kLoopback, complete->Port(), kCompleteSize), folder + "/holiday-photos.zip");

    // A peer that closes after a fifth of the file: the transfer ends incomplete.
    const auto& early = m_peers.emplace_back(std::make_unique<FilePeer>(std::string(kFailedSent, 'f'), FilePeer::Then::Close));
    Start(Offer(u"ken", "notes.txt", kLoopback, early->Port(), 5 * kFailedSent), folder + "/notes.txt");
}

// Defined here because destroying the unique_ptrs needs the complete FilePeer, which the header
// only declares.
FilesDemo::~FilesDemo() = default;

// A record without a worker counts as settled, which covers the waiting offer. The running
// transfer reaches no end state while its peer holds the connection open, so its byte count
// decides instead.
bool FilesDemo::Settled() const
{
    const auto records = dcc::Records();
    return std::ranges::all_of(records, [](const auto& record) {
        const int state = record->state.load();
        return !record->WorkerStarted() || state == dcc::kComplete || state == dcc::kFailed ||
               record->bytesReceived.load() == static_cast<std::int64_t>(kRunningSent);
    });
}

}  // namespace parlix::tools
