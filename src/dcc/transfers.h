// Accepting, cancelling and stopping transfers of the files list's records (UI thread).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace parlix::dcc {

enum class AcceptResult {
    Started,         // a receive worker was started for the record
    NotFound,        // no record has this identity
    TargetExists,    // something exists at the path, or its existence is unknown: nothing started
    AlreadyStarted,  // the record already has its worker; none other is started
};

// Called with the local path on the worker thread after every transfer whose file could be
// opened, complete or not; the UI posts it to its own thread before revealing the file.
using RevealFile = std::function<void(const std::u16string& path)>;

// UI thread. A record without a worker takes path as its local path; one with a worker keeps
// the path its worker was started with. An existing target starts nothing, and a record never
// gets a second worker.
AcceptResult Accept(std::uint64_t identity, const std::u16string& path, RevealFile revealed);

// UI thread. Shuts the record's connection down (so a silent peer cannot block), waits for its
// worker, then removes the record and calls the list-changed callback. The local file stays.
// False when no record has this identity.
bool Cancel(std::uint64_t identity);

// Quitting: shuts every worker's connection down and joins every worker. Records stay.
void StopAllTransfers();

// The name to suggest in the save dialog: no folder part, no leading dots, no control
// characters. "../../.bashrc" -> "bashrc"; "download" when nothing is left.
std::u16string SuggestedSaveName(std::u16string_view offered);

}  // namespace parlix::dcc
