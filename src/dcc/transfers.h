// Accepting, cancelling and stopping transfers of the files list's records (UI thread).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "dcc/pending_file.h"
#include "settings/dcc_setting.h"

namespace parlix::dcc {

enum class AcceptResult {
    Started,         // a receive worker was started for the record
    NotFound,        // no record has this identity
    TargetExists,    // something exists at the path, or its existence is unknown: nothing started
    AlreadyStarted,  // the record already has its worker; none other is started
    NotSent,         // passive: the offer's session is gone or not connected, so it cannot be answered
    NoListening,     // passive: no port of the range could be listened on
};

// How one transfer ended, as its worker reports it.
struct TransferEnd {
    std::u16string path;    // the local path the worker was started with
    bool fileMade = false;  // the worker created the file (it stays, whatever came)
    EndReason reason = kNotEnded;
    int error = 0;  // errno for kEndNoFile and kEndWriteFailed
};

// Called once on the worker thread when its transfer ended, for every reason; the UI posts it
// to its own thread before it reveals the file or tells the user.
using TransferEnded = std::function<void(const TransferEnd& end)>;

// How long a transfer waits for the next byte before it fails with kEndNothingArrived: 60 s,
// so a peer that goes silent does not hold a worker and its file for ever. Any thread; applies
// to transfers started afterwards (tests shorten it).
inline constexpr std::chrono::milliseconds kDefaultIdleTimeout{60000};
void SetIdleTimeout(std::chrono::milliseconds timeout);
std::chrono::milliseconds IdleTimeout();

// UI thread. A record without a worker takes path as its local path; one with a worker keeps
// the path its worker was started with. An existing target starts nothing, and a record never
// gets a second worker. A passive offer is answered: we listen at the place of its session
// (ListenPlaceOf) and send the offer back with our port and its token; the peer connects.
AcceptResult Accept(std::uint64_t identity, const std::u16string& path, TransferEnded ended);

// A file that holds the start of a SEND offer's file and can be continued.
struct Partial {
    std::u16string path;
    std::int64_t size = 0;
};

// For a SEND record and the path the user chose: path + ".part" (what a broken transfer leaves),
// else path itself, when it is a regular file (not a link) shorter than the announced size.
// Nothing for a TSEND record, which has no resume.
std::optional<Partial> FindPartial(const PENDING_FILE& record, const std::u16string& path);

// Where our listening sockets are and what offers announce: bind is a local address (the one of
// the server connection), announce what peers are told (a router's outside address, or bind).
struct ListenPlace {
    ListenPlace() = default;
    // One address for both, any free port, active: what a test on loopback wants.
    ListenPlace(std::string address) : bind(address), announce(std::move(address)) {}
    ListenPlace(const char* address) : ListenPlace(std::string(address)) {}

    std::string bind;
    std::string announce;
    settings::DccPortRange ports;
    bool passive = false;  // offers we make are passive: the receiver listens
};

// The place from the settings for session: its connection's local address, the announced
// address, port range and passive sending of the settings. bind is empty when not connected.
ListenPlace ListenPlaceOf(const engine::SERVER& session);

enum class ResumeResult {
    Requested,     // "DCC RESUME" was queued and a worker waits for the answer
    NotFound,      // no record has this identity
    NotResumable,  // no partial file at the path (any more), or it could not take the ".part" name
    AlreadyStarted,
    NotSent,       // the offer's session is gone or not connected: nothing was started
    NoListening,   // passive: no port of the range could be listened on
};

// How long a resume waits for the peer's "DCC ACCEPT" before it fails with
// kEndResumeNotAccepted: 30 s. Any thread; applies to resumes started afterwards.
inline constexpr std::chrono::milliseconds kDefaultResumeTimeout{30000};
void SetResumeTimeout(std::chrono::milliseconds timeout);
std::chrono::milliseconds ResumeTimeout();

// UI thread. Continues the record's file at path from its partial file: a partial at path itself
// is first renamed to path + ".part" (never over another file), the peer is asked through the
// offer's session to send from the partial's size, and a worker waits for its answer.
ResumeResult Resume(std::uint64_t identity, const std::u16string& path, TransferEnded ended);

// UI thread. "Overwrite": removes the partial file of path (never anything else), then Accept.
AcceptResult Overwrite(std::uint64_t identity, const std::u16string& path, TransferEnded ended);

// A name next to path that nothing takes, nor its ".part": "a/b.txt" -> "a/b (1).txt", then
// "(2)" ...; path itself when it is free.
std::u16string FreeName(const std::u16string& path);

// UI thread. A "DCC ACCEPT" from sender on the session origin: the record of that sender and
// session whose offer has the answer's port (or, passive, its token) and whose worker waits for
// an answer takes it; a passive one then sends its offer back with our port. False when none
// does (a stray or forged answer changes nothing).
bool TakeResumeAnswer(const engine::NICK& sender, const engine::SERVER* origin, std::string_view ctcp);

enum class ResumeReply {
    Accepted,  // the record goes on from the position; "DCC ACCEPT" was queued
    NotOurs,   // no file we offer to sender matches, or its peer already came: nothing is said
    PastEnd,   // the position lies past our file's end: not answered (the caller says so)
    NotSent,   // the session could not queue the answer: the record starts from 0 as before
};

// What a "DCC RESUME" matched: the record (when one did) and the reply.
struct ResumeRequestTaken {
    ResumeReply reply = ResumeReply::NotOurs;
    std::shared_ptr<PENDING_FILE> record;
    std::int64_t position = 0;
};

// UI thread. A "DCC RESUME" from sender on the session origin for a file we offered: the record
// to that nick on that session whose offer has the request's port (or, for port 0, its token)
// and whose peer has not connected yet is sent from the position, and "DCC ACCEPT" is queued on
// origin. A position is taken only within the file (up to its size).
ResumeRequestTaken TakeResumeRequest(const engine::NICK& sender, const std::shared_ptr<engine::SERVER>& origin,
                                     std::string_view ctcp);

enum class SendResult {
    Offered,       // listening, and the offer was queued on the session
    NoFile,        // path is not a regular file that can be read
    NotSent,       // the session is gone, not connected, or the offer could not be queued
    NoListening,   // no port could be listened on at the connection's address
    ListFull,      // the files list is at its bound
};

// How long an offered file waits for the peer to connect before it fails with kEndNobodyCame:
// 120 s, so an offer nobody takes does not keep a port open. Any thread; applies to offers made
// afterwards.
inline constexpr std::chrono::milliseconds kDefaultListenTimeout{120000};
void SetListenTimeout(std::chrono::milliseconds timeout);
std::chrono::milliseconds ListenTimeout();

// UI thread. The answer to a passive offer of ours: a "DCC SEND" from sender on origin with a
// port and the token of a file we offered passively to that nick. Its worker connects to the
// address and port given; true when one took it (the caller records nothing then). An address
// no connection may go to (unspecified, multicast, broadcast) is not taken.
bool TakePassiveAnswer(const engine::NICK& sender, const engine::SERVER* origin, std::string_view ctcp);

// UI thread. Offers the file at path to nick with "DCC SEND" through session's outgoing queue,
// at the place of ListenPlaceOf: listens at the local address of the session's connection (or,
// passive, waits for the peer's answer), records an outgoing record and starts its send worker. The peer is offered the file's own name, never its folder. When
// offered, identity (if given) receives the record's identity. ended runs on the worker thread,
// also with kEndStopped for an offer that was not made.
SendResult SendFile(const std::shared_ptr<engine::SERVER>& session, const engine::NICK& nick,
                    const std::u16string& path, TransferEnded ended, std::uint64_t* identity = nullptr);
// The same with the address to listen at and the queueing given (tests, and callers that
// announce another address): queue gets the complete CTCP line and says whether it was queued.
SendResult SendFileFrom(const ListenPlace& place, const engine::NICK& nick, const std::u16string& path,
                        const std::function<bool(const std::string& line)>& queue, TransferEnded ended,
                        std::weak_ptr<engine::SERVER> origin = {}, std::uint64_t* identity = nullptr);

// UI thread. Shuts the record's connection down (so a silent peer cannot block), waits for its
// worker, then removes the record and calls the list-changed callback. The local file stays.
// False when no record has this identity.
bool Cancel(std::uint64_t identity);

// UI thread. Removes every record whose transfer has ended (complete or failed), with one
// list-changed call; offers not accepted and running transfers stay, and so do the files. The
// number removed.
std::size_t ClearEnded();

// Quitting: shuts every worker's connection down and joins every worker. Records stay.
void StopAllTransfers();

// The name to suggest in the save dialog: no folder part, no leading dots, dashes or blanks, no
// control characters, no direction controls, at most 255 UTF-8 bytes (the stem is cut, a short
// extension kept). "../../.bashrc" -> "bashrc", "-rf" -> "rf"; "download" when nothing is left.
std::u16string SuggestedSaveName(std::u16string_view offered);

}  // namespace parlix::dcc
