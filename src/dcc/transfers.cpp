// Accept, cancel and quit for the records of the files list; the save name to suggest.
#include "dcc/transfers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <random>

#include "dcc/address_class.h"
#include "dcc/files_list.h"
#include "dcc/listen_socket.h"
#include "dcc/offer.h"
#include "dcc/offered_name.h"
#include "dcc/receive_worker.h"
#include "dcc/resume_request.h"
#include "dcc/send_offer.h"
#include "dcc/send_worker.h"
#include "engine/net/xsocket.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/protocol_line.h"
#include "engine/session/server.h"

namespace parlix::dcc {

namespace {

constexpr std::size_t kMaxFileNameBytes = 255;
constexpr std::size_t kMaxKeptExtension = 16;  // with its dot

std::atomic<std::chrono::milliseconds::rep> g_idleTimeout{kDefaultIdleTimeout.count()};
std::atomic<std::chrono::milliseconds::rep> g_resumeTimeout{kDefaultResumeTimeout.count()};
std::atomic<std::chrono::milliseconds::rep> g_listenTimeout{kDefaultListenTimeout.count()};

std::u16string PartOf(const std::u16string& path)
{
    return path + u".part";
}

// The size of a regular file at path (a link is not followed), or nothing.
std::optional<std::int64_t> RegularFileSize(const std::u16string& path)
{
    struct stat info {};
    if (::lstat(engine::ToUtf8(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<std::int64_t>(info.st_size);
}

// True also when the existence cannot be determined (no permission, a file where a folder
// should be): an accept must never write to something that might be there. A dangling symbolic
// link exists too, since opening it would create a file wherever it points.
bool MayExist(const std::u16string& path)
{
    struct stat info {};
    if (::lstat(engine::ToUtf8(path).c_str(), &info) == 0) return true;
    return errno != ENOENT;
}

// UTF-8 bytes of one UTF-16 unit (a surrogate counts two, so a pair makes four).
std::size_t Utf8Bytes(char16_t c)
{
    if (c < 0x80) return 1;
    if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) return 2;
    return 3;
}

std::size_t Utf8Length(std::u16string_view text)
{
    std::size_t bytes = 0;
    for (const char16_t c : text) bytes += Utf8Bytes(c);
    return bytes;
}

// A name longer than a Linux file system takes (255 bytes) could never be created: the stem is
// cut, never inside a surrogate pair, and a short extension is kept so the file still opens with
// the right program.
void CutToFileNameLength(std::u16string& name)
{
    if (Utf8Length(name) <= kMaxFileNameBytes) return;
    const auto dot = name.find_last_of(u'.');
    std::u16string extension;
    if (dot != std::u16string::npos && dot > 0 && name.size() - dot <= kMaxKeptExtension) {
        extension = name.substr(dot);
        name.erase(dot);
    }
    std::size_t room = kMaxFileNameBytes - Utf8Length(extension);
    std::size_t keep = 0;
    for (std::size_t used = 0; keep < name.size() && used + Utf8Bytes(name[keep]) <= room; ++keep) {
        used += Utf8Bytes(name[keep]);
    }
    if (keep > 0 && keep < name.size() && name[keep - 1] >= 0xD800 && name[keep - 1] <= 0xDBFF) --keep;
    name.erase(keep);
    name += extension;
}

// "PRIVMSG nick :\x01text\x01": a CTCP request to nick.
std::string OfferLine(std::u16string_view nick, std::string_view ctcp)
{
    return "PRIVMSG " + engine::ToUtf8(nick) + " :\x01" + std::string(ctcp) + "\x01";
}

// A token for a passive offer of ours: unique in this run, and not guessable from the last one,
// so that another nick cannot easily answer in the receiver's place.
std::string NewToken()
{
    static std::mt19937 random(std::random_device{}());
    static std::uint32_t next = random() % 1000000;
    next += 1 + random() % 1000;
    return std::to_string(next);
}

// The listening socket a passive offer is answered from, at the place of its session.
std::optional<PassiveListen> ListenForPassive(const engine::SERVER& session, std::string& announce)
{
    const ListenPlace place = ListenPlaceOf(session);
    announce = place.announce;
    PassiveListen listen;
    listen.timeout = ListenTimeout();
    listen.fd = place.bind.empty() ? -1 : ListenAt(place.bind, place.ports, listen.port);
    if (listen.fd < 0) return std::nullopt;
    return listen;
}

// Our answer to record's passive offer: the same offer with our address, port and its token.
bool SendPassiveAnswer(const engine::SERVER& session, const PENDING_FILE& record, const std::string& announce,
                       std::uint16_t port)
{
    const std::string name = OfferedFileName(engine::ToUtf8(record.remoteFileName));
    const std::string offer = SendOfferText(name, announce, port, record.announcedSize, record.token);
    return !offer.empty() &&
           engine::SendProtocolLine(session, OfferLine(record.sender.nick, offer)) == engine::SendResult::Queued;
}

}  // namespace

void SetIdleTimeout(std::chrono::milliseconds timeout)
{
    g_idleTimeout = timeout.count();
}

std::chrono::milliseconds IdleTimeout()
{
    return std::chrono::milliseconds(g_idleTimeout.load());
}

void SetResumeTimeout(std::chrono::milliseconds timeout)
{
    g_resumeTimeout = timeout.count();
}

std::chrono::milliseconds ResumeTimeout()
{
    return std::chrono::milliseconds(g_resumeTimeout.load());
}

void SetListenTimeout(std::chrono::milliseconds timeout)
{
    g_listenTimeout = timeout.count();
}

std::chrono::milliseconds ListenTimeout()
{
    return std::chrono::milliseconds(g_listenTimeout.load());
}

ListenPlace ListenPlaceOf(const engine::SERVER& session)
{
    ListenPlace place;
    const auto connection = session.Connection();
    place.bind = connection ? connection->LocalAddress() : std::string();
    const std::string announced = settings::ReadDccAddress();
    place.announce = announced.empty() ? place.bind : announced;
    place.ports = settings::ReadDccPorts();
    place.passive = settings::ReadDccPassive();
    return place;
}

SendResult SendFileFrom(const ListenPlace& place, const engine::NICK& nick, const std::u16string& path,
                        const std::function<bool(const std::string& line)>& queue, TransferEnded ended,
                        std::weak_ptr<engine::SERVER> origin, std::uint64_t* identity)
{
    const auto size = RegularFileSize(path);
    if (!size || ::access(engine::ToUtf8(path).c_str(), R_OK) != 0) return SendResult::NoFile;
    auto record = std::make_shared<PENDING_FILE>();
    record->sender = nick;
    record->origin = std::move(origin);
    record->recordedAt = NowMilliseconds();
    record->localPath = path;
    record->announcedSize = *size;
    record->passive = place.passive;
    if (place.passive) record->token = NewToken();
    const std::string name = OfferedFileName(engine::ToUtf8(path));
    record->remoteFileName = engine::ToUtf16(name);
    SendSetup setup{place.passive, place.bind, place.ports, ListenTimeout(), IdleTimeout()};
    record->sendWorker = std::make_shared<SendWorker>(*record, std::move(setup), std::move(ended));
    if (!record->sendWorker->Ready()) return SendResult::NoListening;
    record->remoteAddress = place.announce;
    record->remotePort = record->sendWorker->Port();
    const std::string offer = SendOfferText(name, place.announce, record->sendWorker->Port(), *size, record->token);
    if (offer.empty()) return SendResult::NotSent;
    if (!RecordOutgoing(record)) return SendResult::ListFull;
    if (!queue(OfferLine(nick.nick, offer))) {
        Cancel(record->Identity());
        return SendResult::NotSent;
    }
    if (identity != nullptr) *identity = record->Identity();
    return SendResult::Offered;
}

SendResult SendFile(const std::shared_ptr<engine::SERVER>& session, const engine::NICK& nick,
                    const std::u16string& path, TransferEnded ended, std::uint64_t* identity)
{
    if (!session) return SendResult::NotSent;
    const ListenPlace place = ListenPlaceOf(*session);
    if (place.bind.empty()) return SendResult::NotSent;
    const auto queue = [&session](const std::string& line) {
        return engine::SendProtocolLine(*session, line) == engine::SendResult::Queued;
    };
    return SendFileFrom(place, nick, path, queue, std::move(ended), session, identity);
}

// We listen, and tell the peer where, before the worker waits there; nothing is started when the
// answer cannot go out.
AcceptResult AcceptPassive(PENDING_FILE& record, TransferEnded ended)
{
    const std::shared_ptr<engine::SERVER> session = record.origin.lock();
    if (!session) return AcceptResult::NotSent;
    std::string announce;
    const auto listen = ListenForPassive(*session, announce);
    if (!listen) return ListenPlaceOf(*session).bind.empty() ? AcceptResult::NotSent : AcceptResult::NoListening;
    if (!SendPassiveAnswer(*session, record, announce, listen->port)) {
        ::close(listen->fd);
        return AcceptResult::NotSent;
    }
    record.worker = std::make_shared<ReceiveWorker>(record, record.localPath, IdleTimeout(), std::move(ended),
                                                    std::nullopt, listen);
    return AcceptResult::Started;
}

AcceptResult Accept(std::uint64_t identity, const std::u16string& path, TransferEnded ended)
{
    const auto record = Find(identity);
    if (!record) return AcceptResult::NotFound;
    if (!record->WorkerStarted()) record->localPath = path;
    if (path.empty() || MayExist(path)) return AcceptResult::TargetExists;
    // A SEND is written to its ".part" first, which must be new as well.
    if (record->acknowledge && MayExist(PartOf(path))) return AcceptResult::TargetExists;
    if (record->WorkerStarted()) return AcceptResult::AlreadyStarted;
    if (record->passive) return AcceptPassive(*record, std::move(ended));
    record->worker = std::make_shared<ReceiveWorker>(*record, record->localPath, IdleTimeout(), std::move(ended));
    return AcceptResult::Started;
}

std::optional<Partial> FindPartial(const PENDING_FILE& record, const std::u16string& path)
{
    if (!record.acknowledge || path.empty()) return std::nullopt;
    for (const std::u16string& candidate : {PartOf(path), path}) {
        if (!MayExist(candidate)) continue;
        const auto size = RegularFileSize(candidate);
        // The first that exists decides: a ".part" that is a link or too long is not skipped
        // for the file beside it.
        if (!size || *size >= record.announcedSize) return std::nullopt;
        return Partial{candidate, *size};
    }
    return std::nullopt;
}

ResumeResult Resume(std::uint64_t identity, const std::u16string& path, TransferEnded ended)
{
    const auto record = Find(identity);
    if (!record) return ResumeResult::NotFound;
    if (record->WorkerStarted()) return ResumeResult::AlreadyStarted;
    const auto partial = FindPartial(*record, path);
    if (!partial) return ResumeResult::NotResumable;
    const std::shared_ptr<engine::SERVER> session = record->origin.lock();
    if (!session) return ResumeResult::NotSent;
    if (partial->path != PartOf(path) &&
        ::renameat2(AT_FDCWD, engine::ToUtf8(partial->path).c_str(), AT_FDCWD, engine::ToUtf8(PartOf(path)).c_str(),
                    RENAME_NOREPLACE) != 0) {
        return ResumeResult::NotResumable;
    }
    // A passive offer is answered with our port once the peer accepted: we listen from now on.
    std::optional<PassiveListen> listen;
    if (record->passive) {
        std::string announce;
        listen = ListenForPassive(*session, announce);
        if (!listen) return ListenPlaceOf(*session).bind.empty() ? ResumeResult::NotSent : ResumeResult::NoListening;
    }
    const std::string request = ResumeRequest(record->remoteFileName, record->remotePort, partial->size, record->token);
    if (engine::SendProtocolLine(*session, OfferLine(record->sender.nick, request)) != engine::SendResult::Queued) {
        if (listen) ::close(listen->fd);
        return ResumeResult::NotSent;
    }
    record->localPath = path;
    record->worker = std::make_shared<ReceiveWorker>(*record, path, IdleTimeout(), std::move(ended),
                                                     ResumeStart{partial->size, ResumeTimeout()}, listen);
    return ResumeResult::Requested;
}

AcceptResult Overwrite(std::uint64_t identity, const std::u16string& path, TransferEnded ended)
{
    const auto record = Find(identity);
    if (!record) return AcceptResult::NotFound;
    if (record->WorkerStarted()) return AcceptResult::AlreadyStarted;
    if (const auto partial = FindPartial(*record, path)) ::unlink(engine::ToUtf8(partial->path).c_str());
    return Accept(identity, path, std::move(ended));
}

std::u16string FreeName(const std::u16string& path)
{
    const auto slash = path.find_last_of(u'/');
    const std::size_t nameStart = slash == std::u16string::npos ? 0 : slash + 1;
    auto dot = path.find_last_of(u'.');
    if (dot == std::u16string::npos || dot <= nameStart) dot = path.size();
    std::u16string candidate = path;
    for (int n = 1; n < 10000 && (MayExist(candidate) || MayExist(PartOf(candidate))); ++n) {
        const std::string number = " (" + std::to_string(n) + ")";
        candidate = path.substr(0, dot) + std::u16string(number.begin(), number.end()) + path.substr(dot);
    }
    return candidate;
}

bool TakeResumeAnswer(const engine::NICK& sender, const engine::SERVER* origin, std::string_view ctcp)
{
    const auto answer = ReadResumeAnswer(ctcp);
    if (!answer) return false;
    for (const auto& record : Records()) {
        if (record->sender.nick != sender.nick || !record->worker) continue;
        // A passive offer has port 0 on both sides: its token names it.
        const bool named = answer->port == 0 ? record->passive && record->token == answer->token
                                             : record->remotePort == answer->port;
        if (!named) continue;
        if (origin != nullptr && record->origin.lock().get() != origin) continue;
        if (!record->worker->ResumeAccepted(answer->position)) continue;
        const auto session = record->origin.lock();
        if (record->passive && session) {
            // A wrong position ends the worker without a connection: no answer is needed then.
            if (answer->position == record->worker->ResumePosition()) {
                SendPassiveAnswer(*session, *record, ListenPlaceOf(*session).announce, record->worker->ListenPort());
            }
        }
        return true;
    }
    return false;
}

bool TakePassiveAnswer(const engine::NICK& sender, const engine::SERVER* origin, std::string_view ctcp)
{
    const OfferReading reading = ReadOffer(ctcp);
    if (reading.verdict != OfferVerdict::Parsed || reading.form != OfferForm::Send || reading.token.empty() ||
        reading.offer.port == 0) {
        return false;
    }
    for (const auto& record : Records()) {
        if (!record->outgoing || !record->passive || record->token != reading.token || !record->sendWorker) continue;
        if (record->sender.nick != sender.nick) continue;
        if (origin != nullptr && record->origin.lock().get() != origin) continue;
        // Taken, also when refused: an answer to our offer is never recorded as an offer to us.
        if (ClassifyAddress(reading.offer.address) == AddressClass::Reserved) return true;
        if (record->sendWorker->PeerListens(reading.offer.address, static_cast<std::uint16_t>(reading.offer.port))) {
            record->remoteAddress = reading.offer.address;
            record->remotePort = reading.offer.port;
        }
        return true;
    }
    return false;
}

ResumeRequestTaken TakeResumeRequest(const engine::NICK& sender, const std::shared_ptr<engine::SERVER>& origin,
                                     std::string_view ctcp)
{
    const auto request = ReadResumeRequest(ctcp);
    if (!request || !origin) return {};
    for (const auto& record : Records()) {
        if (!record->outgoing || !record->sendWorker || record->sender.nick != sender.nick) continue;
        if (record->origin.lock() != origin) continue;
        const bool named = request->port == 0 ? record->passive && record->token == request->token
                                              : record->remotePort == request->port;
        if (!named) continue;
        ResumeRequestTaken taken{ResumeReply::PastEnd, record, request->position};
        if (request->position > record->announcedSize) return taken;
        // Told to the worker before the answer goes out, since the peer connects once it has it.
        if (!record->sendWorker->ResumeFrom(request->position, record->announcedSize)) return {};
        const std::string accept =
            ResumeAccept(record->remoteFileName, request->port, request->position, request->token);
        if (engine::SendProtocolLine(*origin, OfferLine(sender.nick, accept)) != engine::SendResult::Queued) {
            record->sendWorker->ResumeFrom(0, record->announcedSize);
            taken.reply = ResumeReply::NotSent;
            return taken;
        }
        taken.reply = ResumeReply::Accepted;
        return taken;
    }
    return {};
}

bool Cancel(std::uint64_t identity)
{
    const auto record = Find(identity);
    if (!record) return false;
    if (record->worker) {
        record->worker->StopAndJoin();
        record->worker.reset();
    }
    if (record->sendWorker) record->sendWorker->StopAndJoin();
    Remove(identity);
    return true;
}

std::size_t ClearEnded()
{
    const auto removed = RemoveIf([](const PENDING_FILE& record) {
        const int state = record.state.load();
        return state == kComplete || state == kFailed;
    });
    // A final state is written just before the worker ends: the joins are short.
    for (const auto& record : removed) {
        if (record->worker) record->worker->StopAndJoin();
        if (record->sendWorker) record->sendWorker->StopAndJoin();
    }
    return removed.size();
}

void StopAllTransfers()
{
    const auto records = Records();
    // Every connection first, so the joins below do not wait for one another's peers.
    for (const auto& record : records) {
        if (record->worker) record->worker->Stop();
        if (record->sendWorker) record->sendWorker->Stop();
    }
    for (const auto& record : records) {
        if (record->worker) record->worker->StopAndJoin();
        if (record->sendWorker) record->sendWorker->StopAndJoin();
    }
}

std::u16string SuggestedSaveName(std::u16string_view offered)
{
    std::u16string name;
    for (const char16_t c : offered) {
        const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
        if (!control && !IsBidiControl(c)) name += c;
    }
    // Both separators: a peer on another system may send either.
    const auto slash = name.find_last_of(u"/\\");
    if (slash != std::u16string::npos) name.erase(0, slash + 1);
    // A leading dot hides the file; a leading dash makes it read as an option to every command
    // the user later gives it to; leading blanks are invisible in a file manager.
    name.erase(0, name.find_first_not_of(u".- "));
    CutToFileNameLength(name);
    return name.empty() ? u"download" : name;
}

}  // namespace parlix::dcc
