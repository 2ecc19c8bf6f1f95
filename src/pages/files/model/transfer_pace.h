// How fast a transfer goes and how long it still takes, as the files page shows it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace parlix::dcc {
struct PENDING_FILE;
}

namespace parlix::pages {

// What the speed column shows: "1.5 MB/s" and "42 s left" (either empty when there is nothing
// to say).
struct PaceText {
    std::u16string speed;
    std::u16string left;
};

// moved: the bytes that went since the transfer began (a resume's earlier bytes do not count),
// remaining: what is still to come, elapsed: since it began. A running transfer shows its
// average speed and the time left at that speed; an ended one its average speed alone. Nothing
// before a byte moved or when no time passed. Times left read "42 s", "3 min", "2 h 5 min",
// rounded up so a transfer never reads as done early.
PaceText PaceOf(std::int64_t moved, std::int64_t remaining, std::chrono::nanoseconds elapsed, bool running);

// The same for record at now (steady-clock nanoseconds): before its worker began, nothing.
PaceText PaceOf(const dcc::PENDING_FILE& record, std::int64_t now);

}  // namespace parlix::pages
