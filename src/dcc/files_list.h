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

// Each call holds the list's lock for that one access only, never while calling back.

// A copy of the list (shared records), in order of arrival.
std::vector<std::shared_ptr<PENDING_FILE>> Records();
// The record with this identity, or null.
std::shared_ptr<PENDING_FILE> Find(std::uint64_t identity);
// The number of records, whatever their state (the files badge).
std::size_t Count();

// ctcp: the CTCP text after its leading U+0001 (UTF-8, the closing U+0001 may be attached).
// Parses it and appends a record in state 0, then calls the list-changed callback on the calling
// thread. An offer that does not parse records nothing and calls nothing.
void RecordOffer(const engine::NICK& sender, std::string_view ctcp);

// Removes the record with this identity (the others keep their order), then calls the
// list-changed callback. False when there is none. Does not stop its worker: use Cancel.
bool Remove(std::uint64_t identity);

// Called after every append (on the thread that recorded the offer) and every removal. The app
// posts its badge refresh to the UI thread from there. An empty function clears it.
void SetListChanged(std::function<void()> changed);

}  // namespace parlix::dcc
