// The user's "Stop scripts": every running script stops and what scripts left queued is dropped.
#pragma once

namespace parlix::scripting {

// Interrupts every running script (their runs end), drops the lines script runs still have
// waiting on every session, and tells each session it concerned in its server window how many
// lines were dropped. UI thread.
void StopScriptsAndDropLines();

}  // namespace parlix::scripting
