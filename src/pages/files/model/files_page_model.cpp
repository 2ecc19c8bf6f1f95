// Builds the files page's entries from the files list, brings shown rows up to date step by
// step, and runs its buttons.
#include "pages/files/model/files_page_model.h"

#include "dcc/address_class.h"
#include "dcc/files_list.h"
#include "dcc/offered_name.h"
#include "dcc/save_folder.h"
#include "dcc/transfers.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/ui_dispatcher.h"
#include "engine/session/ui_services.h"
#include "pages/files/model/file_size_text.h"
#include "pages/files/model/transfer_note.h"
#include "settings/dcc_setting.h"
#include "settings/ui_messages.h"
#include "settings/ui_strings.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace parlix::pages {

namespace {

using Record = std::shared_ptr<dcc::PENDING_FILE>;

// The caption an entry shows in place of "Save as..." once its transfer was started.
std::u16string StateCaption(const dcc::PENDING_FILE& record)
{
    if (!record.WorkerStarted()) {
        return {};
    }
    switch (record.state.load()) {
    case dcc::kReceiving:
        return settings::FormatUiMessage(record.outgoing ? settings::UiMessage::FileSending
                                                         : settings::UiMessage::FileReceiving);
    case dcc::kComplete:
        return settings::FormatUiMessage(settings::UiMessage::FileComplete);
    case dcc::kFailed:
        return settings::FormatUiMessage(settings::UiMessage::FileFailed);
    default:
        return settings::FormatUiMessage(settings::UiMessage::FileWaiting);
    }
}

// "192.168.1.1:995"; an IPv6 address in brackets, "[2001:db8::1]:995", so the port stays apart.
std::u16string AddressText(const dcc::PENDING_FILE& record)
{
    const bool ipv6 = record.remoteAddress.find(':') != std::string::npos;
    const std::string host = ipv6 ? "[" + record.remoteAddress + "]" : record.remoteAddress;
    // Port 0 is no place: a passive offer's peer comes to us.
    if (record.passive && !record.outgoing) {
        return settings::FormatUiMessage(settings::UiMessage::FilePassiveAddress, {engine::ToUtf16(host)});
    }
    return engine::ToUtf16(host + ":" + std::to_string(record.remotePort));
}

// The port range of the settings in words, for the line that says none could be had.
std::u16string NoListeningText()
{
    const settings::DccPortRange ports = settings::ReadDccPorts();
    const std::string range = std::to_string(ports.first) + "-" + std::to_string(ports.last);
    return settings::FormatUiMessage(settings::UiMessage::FileNoListeningPort,
                                     {ports.Any() ? settings::FormatUiMessage(settings::UiMessage::FileAnyPort)
                                                  : engine::ToUtf16(range)});
}

engine::ListItem EntryFor(const dcc::PENDING_FILE& record)
{
    engine::ListItem entry;
    entry.Ptr = record.Identity();
    entry.Name1 = record.sender.nick;
    entry.Name2 = dcc::ShownFileName(record.remoteFileName);
    entry.Name3 = AddressText(record);
    entry.Name4 = StateCaption(record);
    // Where a passive offer's peer says it is matters to nobody: nothing connects there.
    const bool weListen = record.passive && !record.outgoing;
    entry.Name5 = weListen ? std::u16string() : dcc::AddressClassText(dcc::ClassifyAddress(record.remoteAddress));
    // A negative announced size cannot be reached; it counts as unknown.
    entry.SetFile_Size(static_cast<std::uint64_t>(std::max<std::int64_t>(record.announcedSize, 0)));
    entry.SetFile_SizeCompleted(static_cast<std::uint64_t>(std::max<std::int64_t>(record.bytesReceived.load(), 0)));
    entry.SetFile_RemotePort(record.remotePort);
    entry.SetFile_RemoteName(record.remoteFileName);
    entry.SetFile_Status(record.WorkerStarted() ? 1 : 0);
    return entry;
}

// A received file that is all there: it can be opened. A file of ours is not offered again to
// the desktop from here: the user chose it, and it sits where it always was.
bool Openable(const dcc::PENDING_FILE& record)
{
    return !record.outgoing && record.state.load() == dcc::kComplete && !record.localPath.empty();
}

FileRow RowFor(const dcc::PENDING_FILE& record, const PaceText& pace)
{
    return FileRow{EntryFor(record), TransferNote(record), record.outgoing, record.recordedAt, pace, Openable(record)};
}

bool Ended(const dcc::PENDING_FILE& record)
{
    const int state = record.state.load();
    return state == dcc::kComplete || state == dcc::kFailed;
}

// Gathers the steps of one update: consecutive inserts or changes become one step each.
class StepList {
public:
    // Rows removed one after the other all leave from the same place.
    void Remove(int row)
    {
        if (!m_steps.empty() && m_steps.back().kind == RowsStep::Kind::Remove && m_steps.back().first == row) {
            ++m_steps.back().count;
        } else {
            m_steps.push_back({RowsStep::Kind::Remove, row, 1, {}});
        }
    }
    void Add(RowsStep::Kind kind, int row, FileRow fileRow)
    {
        const bool extends = !m_steps.empty() && m_steps.back().kind == kind &&
                             m_steps.back().first + m_steps.back().count == row;
        if (!extends) {
            m_steps.push_back({kind, row, 0, {}});
        }
        m_steps.back().rows.push_back(std::move(fileRow));
        ++m_steps.back().count;
    }
    std::vector<RowsStep> Take() { return std::move(m_steps); }

private:
    std::vector<RowsStep> m_steps;
};

}  // namespace

FilesPageModel::FilesPageModel(engine::UiServices& services, engine::UiDispatcher& dispatcher)
    : m_services(services), m_dispatcher(dispatcher)
{
}

FilesPageModel::~FilesPageModel() = default;

void FilesPageModel::Refresh() const
{
    if (m_changed) {
        m_changed("");
    }
}

std::vector<engine::ListItem> FilesPageModel::TheFiles() const
{
    std::vector<engine::ListItem> entries;
    for (const Record& record : dcc::Records()) {
        entries.push_back(EntryFor(*record));
    }
    return entries;
}

bool FilesPageModel::AnyRunning() const
{
    return std::ranges::any_of(dcc::Records(), [](const Record& record) {
        const int state = record->state.load();
        return record->WorkerStarted() && (state == dcc::kOffered || state == dcc::kReceiving);
    });
}

bool FilesPageModel::AnyEnded() const
{
    return std::ranges::any_of(dcc::Records(), [](const Record& record) { return Ended(*record); });
}

std::vector<RowsStep> FilesPageModel::Update()
{
    // Records are only appended and removed, never moved: a shown record missing from the list
    // was removed, and a listed record that is not the next shown one is new.
    const std::vector<Record> records = dcc::Records();
    const std::int64_t clock = dcc::SteadyNanoseconds();
    std::unordered_map<const dcc::PENDING_FILE*, std::size_t> listed;
    listed.reserve(records.size());
    for (std::size_t j = 0; j < records.size(); ++j) {
        listed.emplace(records[j].get(), j);
    }
    const auto shownAt = [&](std::size_t i) {
        // The weak reference keeps the record's storage, so its address names no other record.
        const std::shared_ptr<dcc::PENDING_FILE> kept = m_shown[i].record.lock();
        return kept ? kept.get() : nullptr;
    };

    StepList steps;
    std::vector<Shown> shown;
    shown.reserve(records.size());
    std::size_t i = 0;
    std::size_t j = 0;
    int row = 0;
    while (i < m_shown.size() || j < records.size()) {
        const dcc::PENDING_FILE* next = i < m_shown.size() ? shownAt(i) : nullptr;
        if (i < m_shown.size() && (next == nullptr || !listed.contains(next))) {
            steps.Remove(row);
            ++i;
            continue;
        }
        const Record& record = records[j];
        const PaceText pace = PaceOf(*record, clock);
        Shown now{record, record->bytesReceived.load(), record->state.load(), record->endReason.load(),
                  record->WorkerStarted(), pace.speed + pace.left};
        if (next == record.get()) {
            const Shown& before = m_shown[i];
            if (before.bytes != now.bytes || before.state != now.state || before.endReason != now.endReason ||
                before.started != now.started || before.speed != now.speed) {
                steps.Add(RowsStep::Kind::Change, row, RowFor(*record, pace));
            }
            ++i;
        } else {
            steps.Add(RowsStep::Kind::Insert, row, RowFor(*record, pace));
        }
        shown.push_back(std::move(now));
        ++j;
        ++row;
    }
    m_shown = std::move(shown);
    return steps.Take();
}

void FilesPageModel::Accept(std::uint64_t tag)
{
    const std::shared_ptr<dcc::PENDING_FILE> record = dcc::Find(tag);
    if (!record) {
        return;
    }
    // A passive offer's peer connects to us: its address is never connected to.
    const dcc::AddressClass kind = dcc::ClassifyAddress(record->remoteAddress);
    if (!record->passive && dcc::NeedsConfirmation(kind)) {
        const std::u16string question = settings::FormatUiMessage(
            settings::UiMessage::FileLocalOfferQuestion, {record->sender.nick, dcc::ShownFileName(record->remoteFileName),
                                                          AddressText(*record), dcc::AddressClassText(kind)});
        if (!m_services.AskYesNo(settings::txt(63), question)) {
            return;
        }
    }
    std::u16string suggested = dcc::SuggestedSaveName(record->remoteFileName);
    const std::u16string folder = m_startInSaveFolder ? dcc::SaveFolder() : std::u16string();
    if (!folder.empty()) {
        suggested = (folder.ends_with(u'/') ? folder : folder + u"/") + suggested;
    }
    const std::optional<std::u16string> path =
        m_services.AskSaveNewFile(settings::FormatUiMessage(settings::UiMessage::FileSaveNeverReplaces), suggested);
    if (!path) {
        return;
    }
    if (m_startInSaveFolder) {
        dcc::RememberSaveFolder(*path);
    }
    std::u16string target = *path;
    dcc::AcceptResult result = dcc::AcceptResult::NotFound;
    if (ContinuePartial(record, target, result)) {
        // The record may have been cancelled while the dialog was open: then nothing is found.
        result = dcc::Accept(tag, target, EndHandler(record));
    }
    Started(result, tag, target);
}

// The worker ends on its own thread; the file manager and the server window hear of it on the
// UI thread, unless the user cancelled the transfer meanwhile (that also ends the worker).
dcc::TransferEnded FilesPageModel::EndHandler(const std::shared_ptr<dcc::PENDING_FILE>& record)
{
    engine::UiDispatcher& dispatcher = m_dispatcher;
    engine::UiServices& services = m_services;
    const std::weak_ptr<dcc::PENDING_FILE> weak = record;
    return [&dispatcher, &services, weak](const dcc::TransferEnd& end) {
        dispatcher.Post([&services, weak, end] {
            const std::shared_ptr<dcc::PENDING_FILE> kept = weak.lock();
            if (!kept || dcc::Find(kept->Identity()) != kept || end.reason == dcc::kEndStopped) {
                return;
            }
            TellTransferEnd(*kept);
            if (end.fileMade) {
                services.RevealFile(end.path);
            }
        });
    };
}

void FilesPageModel::Started(dcc::AcceptResult result, std::uint64_t tag, const std::u16string& path)
{
    switch (result) {
    case dcc::AcceptResult::Started:
        Refresh();
        break;
    case dcc::AcceptResult::TargetExists:
        // The dialog says that no file is replaced; the user learns which one was in the way.
        m_services.ShowMessage(settings::txt(63), settings::FormatUiMessage(settings::UiMessage::FileExists, {path}));
        break;
    case dcc::AcceptResult::NotSent:
        if (const auto record = dcc::Find(tag)) {
            m_services.ShowMessage(settings::txt(63), settings::FormatUiMessage(settings::UiMessage::FilePassiveNotAnswered,
                                                                                {record->sender.nick}));
        }
        break;
    case dcc::AcceptResult::NoListening:
        m_services.ShowMessage(settings::txt(63), NoListeningText());
        break;
    case dcc::AcceptResult::NotFound:
    case dcc::AcceptResult::AlreadyStarted:
        break;
    }
}

bool FilesPageModel::ContinuePartial(const std::shared_ptr<dcc::PENDING_FILE>& record, std::u16string& path,
                                     dcc::AcceptResult& result)
{
    const std::optional<dcc::Partial> partial = dcc::FindPartial(*record, path);
    if (!partial) {
        return true;
    }
    const std::u16string question = settings::FormatUiMessage(
        settings::UiMessage::FileResumeQuestion,
        {partial->path, FileSizeText(partial->size), FileSizeText(record->announcedSize), record->sender.nick});
    const ExistingFileChoice choice =
        m_askExisting ? m_askExisting(settings::txt(63), question) : ExistingFileChoice::Rename;
    switch (choice) {
    case ExistingFileChoice::Resume:
        switch (dcc::Resume(record->Identity(), path, EndHandler(record))) {
        case dcc::ResumeResult::Requested:
            Refresh();
            break;
        case dcc::ResumeResult::NotSent:
            m_services.ShowMessage(settings::txt(63), settings::FormatUiMessage(settings::UiMessage::FileResumeNotSent,
                                                                                {record->sender.nick}));
            break;
        case dcc::ResumeResult::NoListening:
            m_services.ShowMessage(settings::txt(63), NoListeningText());
            break;
        case dcc::ResumeResult::NotResumable:
            // The partial file went or changed while the question was open.
            result = dcc::AcceptResult::TargetExists;
            break;
        case dcc::ResumeResult::NotFound:
        case dcc::ResumeResult::AlreadyStarted:
            break;
        }
        return false;
    case ExistingFileChoice::Overwrite:
        result = dcc::Overwrite(record->Identity(), path, EndHandler(record));
        return false;
    case ExistingFileChoice::Rename:
        path = dcc::FreeName(path);
        return true;
    case ExistingFileChoice::Cancel:
        break;
    }
    return false;
}

void FilesPageModel::Open(std::uint64_t tag)
{
    const std::shared_ptr<dcc::PENDING_FILE> record = dcc::Find(tag);
    if (!record || !Openable(*record)) {
        return;
    }
    if (!m_services.OpenWithDesktop(record->localPath)) {
        m_services.ShowMessage(settings::txt(63),
                               settings::FormatUiMessage(settings::UiMessage::FileOpenFailed, {record->localPath}));
    }
}

void FilesPageModel::ShowInFolder(std::uint64_t tag)
{
    const std::shared_ptr<dcc::PENDING_FILE> record = dcc::Find(tag);
    if (record && Openable(*record)) {
        m_services.RevealFile(record->localPath);
    }
}

void FilesPageModel::Cancel(std::uint64_t tag)
{
    if (dcc::Cancel(tag)) {
        Refresh();
    }
}

void FilesPageModel::ClearEnded()
{
    if (dcc::ClearEnded() > 0) {
        Refresh();
    }
}

}  // namespace parlix::pages
