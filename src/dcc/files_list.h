// The process-wide files list: every recorded offer, in order of arrival, under one lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "dcc/pending_file.h"
#include "engine/protocol/nick.h"

namespace parlix::dcc {

// A peer that offers without end must not fill memory or the files page: at most this many
// records from one sender (by nick) and in all. The user frees room by cancelling or clearing.
inline constexpr std::size_t kMaxOffersPerSender = 50;
inline constexpr std::size_t kMaxOffers = 1000;

enum class OfferOutcome {
    Recorded,
    Ignored,     // not an offer, or fewer than six fields: nothing is said
    Malformed,   // dropped: its quoted name is never closed; the caller says so
    Invalid,     // dropped: a SEND with an empty name or a field out of range; the caller says so
    SenderFull,  // dropped: the first since this sender reached its bound; the caller says so
    ListFull,    // dropped: the first since the list reached its bound; the caller says so
    DroppedQuietly,  // dropped, after SenderFull or ListFull was said
};

// Each call holds the list's lock for that one access only, never while calling back.

// A copy of the list (shared records), in order of arrival.
std::vector<std::shared_ptr<PENDING_FILE>> Records();
// The record with this identity, or null.
std::shared_ptr<PENDING_FILE> Find(std::uint64_t identity);
// The number of records, whatever their state (the files badge).
std::size_t Count();

// ctcp: the CTCP text after its leading U+0001 (UTF-8, the closing U+0001 may be attached).
// Parses it and, within the bounds, appends a record in state 0 that remembers origin, then
// calls the list-changed callback on the calling thread. Any other outcome records nothing and
// calls nothing. SenderFull and ListFull come once each until the sender's records, or all
// records, are below their bound again, so a flood is told in one line.
OfferOutcome RecordOffer(const engine::NICK& sender, std::string_view ctcp, std::weak_ptr<engine::SERVER> origin = {});

// Appends a record of a file we offer (outgoing), then calls the list-changed callback. False,
// with nothing appended, when the list is at its bound. Outgoing records do not count towards
// the bound of the nick they go to.
bool RecordOutgoing(std::shared_ptr<PENDING_FILE> record);

// Removes the record with this identity (the others keep their order), then calls the
// list-changed callback. False when there is none. Does not stop its worker: use Cancel.
bool Remove(std::uint64_t identity);
// Removes every record for which which() holds (called under the lock: it must only read the
// record), then calls the list-changed callback once when any went. The removed records.
std::vector<std::shared_ptr<PENDING_FILE>> RemoveIf(const std::function<bool(const PENDING_FILE&)>& which);

// Called after every append (on the thread that recorded the offer) and every removal. The app
// posts its badge refresh to the UI thread from there. An empty function clears it.
void SetListChanged(std::function<void()> changed);

}  // namespace parlix::dcc
