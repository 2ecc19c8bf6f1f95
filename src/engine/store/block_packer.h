// Background packing: closed blocks of stored lines are packed on a thread of their own, so a
// flood costs the UI thread nothing for it.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

#include "engine/store/block_packing.h"

namespace parlix::engine {

// A block handed over for packing. When done is set, the packer has put the result in packed
// (empty when the text does not pack smaller) and no longer holds plain.
struct PackJob {
    std::shared_ptr<const char[]> plain;
    std::size_t size = 0;
    PackedBlock packed;
    std::atomic<bool> done{false};
};

// Hands the job to the process's packing thread, which is started on first use and packs jobs
// in the order given.
void PackInBackground(std::shared_ptr<PackJob> job);

// Waits until the job is done.
void WaitForPacking(const PackJob& job);

}  // namespace parlix::engine
