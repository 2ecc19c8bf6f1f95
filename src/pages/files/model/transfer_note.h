// What the user is told about how a transfer ended: one sentence, for the server window of the
// session the offer came from and for the tooltip of its entry.
#pragma once

#include <string>

namespace parlix::dcc {
struct PENDING_FILE;
}

namespace parlix::pages {

// Empty while the transfer runs, when it completed, and when the user stopped it. UI thread
// (it reads the record's local path).
std::u16string TransferNote(const dcc::PENDING_FILE& record);

// Writes TransferNote into the server window of the record's session, when there is something
// to say and that session is still open. UI thread.
void TellTransferEnd(const dcc::PENDING_FILE& record);

}  // namespace parlix::pages
