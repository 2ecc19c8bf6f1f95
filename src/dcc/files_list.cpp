// The files list and its lock; callbacks run after the lock is released.
#include "dcc/files_list.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "dcc/offer.h"

namespace parlix::dcc {

namespace {

// Keeps the recorded offers in one process-wide vector, guarded by a single mutex that also guards
// the change callback. RecordOffer and Remove edit the vector in a locked scope and call
// NotifyChanged only after it ends, since NotifyChanged takes the same non-recursive mutex.
// Readers get shared pointers, so a record they hold outlives its removal.
struct FilesList {
    std::mutex mutex;
    std::vector<std::shared_ptr<PENDING_FILE>> records;
    std::function<void()> changed;
};

FilesList& TheList()
{
    static FilesList list;
    return list;
}

using RecordList = std::vector<std::shared_ptr<PENDING_FILE>>;

// The caller must hold the mutex, and keep it for as long as it uses the iterator.
RecordList::iterator Position(RecordList& records, std::uint64_t identity)
{
    return std::ranges::find_if(records, [identity](const auto& r) { return r->Identity() == identity; });
}

void NotifyChanged()
{
    // Calling a copy lets the callback use Records or SetListChanged without deadlock; one
    // replaced meanwhile may still run once more.
    std::function<void()> changed;
    {
        std::lock_guard lock(TheList().mutex);
        changed = TheList().changed;
    }
    if (changed) changed();
}

}  // namespace

std::vector<std::shared_ptr<PENDING_FILE>> Records()
{
    std::lock_guard lock(TheList().mutex);
    return TheList().records;
}

std::shared_ptr<PENDING_FILE> Find(std::uint64_t identity)
{
    std::lock_guard lock(TheList().mutex);
    auto& records = TheList().records;
    const auto it = Position(records, identity);
    // The shared pointer is copied before the lock is released.
    return it == records.end() ? nullptr : *it;
}

std::size_t Count()
{
    std::lock_guard lock(TheList().mutex);
    return TheList().records.size();
}

void RecordOffer(const engine::NICK& sender, std::string_view ctcp)
{
    auto offer = ParseOffer(ctcp);
    if (!offer) return;
    auto record = std::make_shared<PENDING_FILE>();
    record->sender = sender;
    record->remoteAddress = std::move(offer->address);
    record->remotePort = offer->port;
    record->announcedSize = offer->size;
    record->remoteFileName = std::move(offer->fileName);
    {
        std::lock_guard lock(TheList().mutex);
        // Moving the pointer leaves the record's address, and so its identity, unchanged.
        TheList().records.push_back(std::move(record));
    }
    NotifyChanged();
}

bool Remove(std::uint64_t identity)
{
    std::shared_ptr<PENDING_FILE> removed;  // destroyed outside the lock
    {
        std::lock_guard lock(TheList().mutex);
        auto& records = TheList().records;
        const auto it = Position(records, identity);
        if (it == records.end()) return false;
        // Dropping the last reference can join a worker thread, which must not hold up other users
        // of the list.
        removed = std::move(*it);
        records.erase(it);
    }
    NotifyChanged();
    return true;
}

void SetListChanged(std::function<void()> changed)
{
    std::lock_guard lock(TheList().mutex);
    TheList().changed = std::move(changed);
}

}  // namespace parlix::dcc
