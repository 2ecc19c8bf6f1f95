// The queue of settings notices and their wording.
#include "settings/settings_notice.h"

#include <mutex>
#include <utility>

#include "settings/settings_keys.h"
#include "settings/ui_messages.h"
#include "xml/text_conversion.h"

namespace parlix::settings {

namespace {

// Holds settings notices until they are taken, and puts each into words. Adding appends to the
// list and then calls the handler; taking empties the list, so a notice is handed out once, in the
// order added. One mutex guards list and handler.
struct NoticeQueue {
    std::mutex mutex;
    std::vector<SettingsNotice> waiting;
    std::function<void()> handler;
};

NoticeQueue& Queue()
{
    static NoticeQueue queue;
    return queue;
}

std::u16string PathText(const std::filesystem::path& path) { return XMLK::ToUtf16(path.string()); }

}  // namespace

std::u16string NoticeText(const SettingsNotice& notice)
{
    if (notice.kind == SettingsNotice::Kind::BrokenFileKept) {
        return FormatUiMessage(UiMessage::BrokenSettingsKept, {PathText(notice.file), PathText(notice.copy)});
    }
    if (notice.kind == SettingsNotice::Kind::PortReset) {
        return FormatUiMessage(UiMessage::PortReset, {notice.server, XMLK::ToUtf16(notice.reason),
                                                      XMLK::ToUtf16(std::to_string(keys::kDefaultPort))});
    }
    if (notice.kind == SettingsNotice::Kind::KeyringRefused) {
        return FormatUiMessage(UiMessage::KeyringRefused, {XMLK::ToUtf16(notice.reason)});
    }
    // CannotSave, and any kind without a branch above, gets this wording.
    return FormatUiMessage(UiMessage::SettingsNotSaved, {PathText(notice.file), XMLK::ToUtf16(notice.reason)});
}

void AddSettingsNotice(SettingsNotice notice)
{
    std::function<void()> handler;
    {
        std::lock_guard lock(Queue().mutex);
        Queue().waiting.push_back(std::move(notice));
        handler = Queue().handler;
    }
    // Called on a copy after the lock is released: the mutex is not recursive, so a handler that
    // takes the notices directly would otherwise deadlock.
    if (handler) handler();
}

std::vector<SettingsNotice> TakeSettingsNotices()
{
    std::lock_guard lock(Queue().mutex);
    return std::exchange(Queue().waiting, {});
}

void SetSettingsNoticeHandler(std::function<void()> handler)
{
    std::lock_guard lock(Queue().mutex);
    // Notices already waiting do not trigger the new handler, and an add under way on another
    // thread may still call the old one afterwards.
    Queue().handler = std::move(handler);
}

}  // namespace parlix::settings
