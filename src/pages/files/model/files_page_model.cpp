// Builds the files page's entries from the files list and runs its two buttons.
#include "pages/files/model/files_page_model.h"

#include "dcc/files_list.h"
#include "dcc/transfers.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/ui_dispatcher.h"
#include "engine/session/ui_services.h"
#include "settings/ui_messages.h"
#include "settings/ui_strings.h"

#include <algorithm>
#include <memory>

namespace parlix::pages {

namespace {

// The caption an entry shows in place of "Save as..." once its transfer was started.
std::u16string StateCaption(const dcc::PENDING_FILE& record)
{
    if (!record.WorkerStarted()) {
        return {};
    }
    switch (record.state.load()) {
    case dcc::kReceiving:
        return settings::FormatUiMessage(settings::UiMessage::FileReceiving);
    case dcc::kComplete:
        return settings::FormatUiMessage(settings::UiMessage::FileComplete);
    case dcc::kFailed:
        return settings::FormatUiMessage(settings::UiMessage::FileFailed);
    default:
        return settings::FormatUiMessage(settings::UiMessage::FileWaiting);
    }
}

engine::ListItem EntryFor(const dcc::PENDING_FILE& record)
{
    engine::ListItem entry;
    entry.Ptr = record.Identity();
    entry.Name1 = record.sender.nick;
    entry.Name2 = record.remoteFileName;
    entry.Name3 = engine::ToUtf16(record.remoteAddress + ":" + std::to_string(record.remotePort));
    entry.Name4 = StateCaption(record);
    // A negative announced size cannot be reached; it counts as unknown.
    entry.SetFile_Size(static_cast<std::uint64_t>(std::max<std::int64_t>(record.announcedSize, 0)));
    entry.SetFile_SizeCompleted(static_cast<std::uint64_t>(std::max<std::int64_t>(record.bytesReceived.load(), 0)));
    entry.SetFile_RemotePort(record.remotePort);
    entry.SetFile_RemoteName(record.remoteFileName);
    entry.SetFile_Status(record.WorkerStarted() ? 1 : 0);
    return entry;
}

}  // namespace

FilesPageModel::FilesPageModel(engine::UiServices& services, engine::UiDispatcher& dispatcher)
    : m_services(services), m_dispatcher(dispatcher)
{
}

void FilesPageModel::Refresh() const
{
    if (m_changed) {
        m_changed("");
    }
}

std::vector<engine::ListItem> FilesPageModel::TheFiles() const
{
    std::vector<engine::ListItem> entries;
    for (const std::shared_ptr<dcc::PENDING_FILE>& record : dcc::Records()) {
        entries.push_back(EntryFor(*record));
    }
    return entries;
}

bool FilesPageModel::AnyRunning() const
{
    return std::ranges::any_of(dcc::Records(), [](const std::shared_ptr<dcc::PENDING_FILE>& record) {
        const int state = record->state.load();
        return record->WorkerStarted() && (state == dcc::kOffered || state == dcc::kReceiving);
    });
}

void FilesPageModel::Accept(std::uint64_t tag)
{
    const std::shared_ptr<dcc::PENDING_FILE> record = dcc::Find(tag);
    if (!record) {
        return;
    }
    const std::optional<std::u16string> path =
        m_services.AskSaveFile(u"", dcc::SuggestedSaveName(record->remoteFileName), u"");
    if (!path) {
        return;
    }
    // The worker ends on its own thread; the file manager is asked from the UI thread, unless
    // the user cancelled the transfer meanwhile (that also ends the worker).
    engine::UiDispatcher& dispatcher = m_dispatcher;
    engine::UiServices& services = m_services;
    const std::weak_ptr<dcc::PENDING_FILE> weak = record;
    const auto revealed = [&dispatcher, &services, weak](const std::u16string& received) {
        dispatcher.Post([&services, weak, received] {
            const std::shared_ptr<dcc::PENDING_FILE> kept = weak.lock();
            if (kept && dcc::Find(kept->Identity()) == kept) {
                services.RevealFile(received);
            }
        });
    };
    // The record may have been cancelled while the dialog was open: then nothing is found.
    switch (dcc::Accept(tag, *path, revealed)) {
    case dcc::AcceptResult::Started:
        Refresh();
        break;
    case dcc::AcceptResult::TargetExists:
        // The dialog may have asked whether to replace the file; it is never replaced, so the
        // user learns why nothing starts.
        m_services.ShowMessage(settings::txt(63), settings::FormatUiMessage(settings::UiMessage::FileExists, {*path}));
        break;
    case dcc::AcceptResult::NotFound:
    case dcc::AcceptResult::AlreadyStarted:
        break;
    }
}

void FilesPageModel::Cancel(std::uint64_t tag)
{
    if (dcc::Cancel(tag)) {
        Refresh();
    }
}

}  // namespace parlix::pages
