// The files list and its lock; callbacks run after the lock is released.
#include "dcc/files_list.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "dcc/offer.h"

namespace parlix::dcc {

namespace {

// Keeps shared records in one process-wide list under a single mutex, along with the counts and
// told-marks that decide whether an offer is admitted. Offers are parsed before the lock is taken,
// then checked and appended in one locked step. Removals pass each leaving record to Forget, so
// the bookkeeping follows the list. Appends and removals end in NotifyChanged once the lock is
// released, because the mutex is not recursive and a callback that reads the list would deadlock.
struct FilesList {
    std::mutex mutex;
    std::vector<std::shared_ptr<PENDING_FILE>> records;
    // Records per sender nick, kept with the list so a bound costs no walk over it.
    std::unordered_map<std::u16string, std::size_t> perSender;
    // Who was told that their offers are dropped, and whether the full list was told.
    std::unordered_set<std::u16string> toldSenders;
    bool toldFull = false;
    std::function<void()> changed;
};

FilesList& TheList()
{
    static FilesList list;
    return list;
}

using RecordList = std::vector<std::shared_ptr<PENDING_FILE>>;

RecordList::iterator Position(RecordList& records, std::uint64_t identity)
{
    return std::ranges::find_if(records, [identity](const auto& r) { return r->Identity() == identity; });
}

void NotifyChanged()
{
    // The callback runs from a copy, so SetListChanged can replace it meanwhile. A call already
    // under way may therefore still reach the old function after it was replaced or cleared.
    std::function<void()> changed;
    {
        std::lock_guard lock(TheList().mutex);
        changed = TheList().changed;
    }
    if (changed) changed();
}

// Under the lock: what a new offer from nick meets.
OfferOutcome Admission(FilesList& list, const std::u16string& nick)
{
    const auto counted = list.perSender.find(nick);
    if (counted != list.perSender.end() && counted->second >= kMaxOffersPerSender) {
        // insert reports true only for a nick not yet in the set: with 50 records listed, the 51st
        // offer gives SenderFull and the 52nd DroppedQuietly.
        return list.toldSenders.insert(nick).second ? OfferOutcome::SenderFull : OfferOutcome::DroppedQuietly;
    }
    if (list.records.size() >= kMaxOffers) {
        // exchange returns the old flag while setting it, so only the first refusal after a reset
        // gives ListFull.
        return std::exchange(list.toldFull, true) ? OfferOutcome::DroppedQuietly : OfferOutcome::ListFull;
    }
    return OfferOutcome::Recorded;
}

// Under the lock, for each record that leaves: the counts go down, and a sender (or the list)
// below its bound again will be told again when it fills up.
void Forget(FilesList& list, const PENDING_FILE& record)
{
    // Outgoing records also take up room in the list, so this reset comes before the return for
    // them.
    list.toldFull = false;
    // RecordOutgoing never raised a per-nick count, so lowering one here would let that nick
    // exceed its bound.
    if (record.outgoing) return;
    const auto counted = list.perSender.find(record.sender.nick);
    if (counted != list.perSender.end()) {
        if (--counted->second == 0) {
            // Dropping the entry at zero keeps the map from growing with nicks that have no
            // records left.
            list.perSender.erase(counted);
        }
        list.toldSenders.erase(record.sender.nick);
    }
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
    return it == records.end() ? nullptr : *it;
}

std::size_t Count()
{
    std::lock_guard lock(TheList().mutex);
    return TheList().records.size();
}

OfferOutcome RecordOffer(const engine::NICK& sender, std::string_view ctcp, std::weak_ptr<engine::SERVER> origin)
{
    OfferReading reading = ReadOffer(ctcp);
    if (reading.verdict == OfferVerdict::TooShort) return OfferOutcome::Ignored;
    if (reading.verdict == OfferVerdict::Malformed) return OfferOutcome::Malformed;
    if (reading.verdict == OfferVerdict::Invalid) return OfferOutcome::Invalid;
    auto record = std::make_shared<PENDING_FILE>();
    record->sender = sender;
    record->origin = std::move(origin);
    record->recordedAt = NowMilliseconds();
    record->remoteAddress = std::move(reading.offer.address);
    record->remotePort = reading.offer.port;
    record->announcedSize = reading.offer.size;
    record->remoteFileName = std::move(reading.offer.fileName);
    record->acknowledge = reading.form == OfferForm::Send;
    record->passive = reading.Passive();
    record->token = std::move(reading.token);
    {
        std::lock_guard lock(TheList().mutex);
        FilesList& list = TheList();
        // Check and append share one lock, so two threads cannot both take the last free place.
        const OfferOutcome admission = Admission(list, sender.nick);
        if (admission != OfferOutcome::Recorded) return admission;
        // Forget finds this count again through the nick stored in the record, so that nick must
        // not change while the record is listed.
        ++list.perSender[sender.nick];
        list.records.push_back(std::move(record));
    }
    NotifyChanged();
    return OfferOutcome::Recorded;
}

bool RecordOutgoing(std::shared_ptr<PENDING_FILE> record)
{
    // Set before the record can be seen in the list; Forget relies on it to leave the per-nick
    // counts alone.
    record->outgoing = true;
    {
        std::lock_guard lock(TheList().mutex);
        if (TheList().records.size() >= kMaxOffers) return false;
        TheList().records.push_back(std::move(record));
    }
    NotifyChanged();
    return true;
}

bool Remove(std::uint64_t identity)
{
    std::shared_ptr<PENDING_FILE> removed;  // destroyed outside the lock
    {
        std::lock_guard lock(TheList().mutex);
        auto& records = TheList().records;
        const auto it = Position(records, identity);
        if (it == records.end()) return false;
        removed = std::move(*it);
        records.erase(it);
        // The list's own pointer has been moved from and erased by now, so the record is reached
        // through removed.
        Forget(TheList(), *removed);
    }
    NotifyChanged();
    return true;
}

std::vector<std::shared_ptr<PENDING_FILE>> RemoveIf(const std::function<bool(const PENDING_FILE&)>& which)
{
    std::vector<std::shared_ptr<PENDING_FILE>> removed;  // destroyed by the caller, outside the lock
    {
        std::lock_guard lock(TheList().mutex);
        FilesList& list = TheList();
        std::erase_if(list.records, [&](std::shared_ptr<PENDING_FILE>& record) {
            if (!which(*record)) return false;
            // Must come before the move below, which leaves record null.
            Forget(list, *record);
            removed.push_back(std::move(record));
            return true;
        });
    }
    if (!removed.empty()) NotifyChanged();
    return removed;
}

void SetListChanged(std::function<void()> changed)
{
    std::lock_guard lock(TheList().mutex);
    TheList().changed = std::move(changed);
}

}  // namespace parlix::dcc
