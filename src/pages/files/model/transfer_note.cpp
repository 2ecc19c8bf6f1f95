// The sentences about ended transfers, filled in from the record.
#include "pages/files/model/transfer_note.h"

#include "dcc/offered_name.h"
#include "dcc/pending_file.h"
#include "dcc/receive_worker.h"
#include "dcc/transfers.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "pages/files/model/file_size_text.h"
#include "settings/ui_messages.h"

#include <chrono>
#include <system_error>

namespace parlix::pages {

namespace {

// Turns the reason a transfer ended into one sentence for the user. TransferNote hands records of
// our own files to OutgoingNote and words received files itself; both switch on endReason and fill
// a UiMessage with values read from the record. A reason without a case gives an empty string,
// which TellTransferEnd takes as nothing to say. Otherwise the sentence goes to the chat page of
// the session the record came from.
std::u16string SystemReason(int error)
{
    return engine::ToUtf16(std::generic_category().message(error));
}

// Widens byte by byte without decoding, so it suits plain ASCII only, such as the digits and
// address texts passed here. Text that may hold other characters has to go through
// engine::ToUtf16, as SystemReason does.
std::u16string Ascii(const std::string& text)
{
    return {text.begin(), text.end()};
}

}  // namespace

namespace {

// A file of ours: the peer's side of it is all there is to tell.
std::u16string OutgoingNote(const dcc::PENDING_FILE& record)
{
    using settings::UiMessage;
    const std::u16string name = dcc::ShownFileName(record.remoteFileName);
    const std::u16string& nick = record.sender.nick;
    switch (record.endReason.load()) {
    case dcc::kEndNobodyCame: {
        // Rounded up, so that a limit of 1500 ms reads as 2 seconds and one below a second never
        // reads as 0.
        const auto seconds = std::chrono::ceil<std::chrono::seconds>(dcc::ListenTimeout()).count();
        return settings::FormatUiMessage(UiMessage::FileEndNobodyCame, {name, nick, Ascii(std::to_string(seconds))});
    }
    case dcc::kEndNoFile:
        return settings::FormatUiMessage(UiMessage::FileSendNoFile,
                                         {name, nick, record.localPath, SystemReason(record.endError)});
    // These reasons share one sentence, because what matters to the user is how far the file got.
    // For an outgoing record bytesReceived is the progress shown against the announced size.
    case dcc::kEndNoConnection:
    case dcc::kEndClosedEarly:
    case dcc::kEndNothingArrived:
        return settings::FormatUiMessage(UiMessage::FileSendStopped, {name, nick, FileSizeText(record.bytesReceived.load()),
                                                                      FileSizeText(record.announcedSize)});
    // Other reasons, kEndWriteFailed among them, leave the note empty for a file of ours, and
    // TellTransferEnd then writes nothing.
    default:
        return {};
    }
}

}  // namespace

std::u16string TransferNote(const dcc::PENDING_FILE& record)
{
    if (record.outgoing) {
        return OutgoingNote(record);
    }
    using settings::UiMessage;
    const std::u16string name = dcc::ShownFileName(record.remoteFileName);
    const std::u16string& sender = record.sender.nick;
    const std::u16string received = FileSizeText(record.bytesReceived.load());
    const std::u16string announced = FileSizeText(record.announcedSize);
    const std::u16string& path = record.localPath;
    switch (record.endReason.load()) {
    case dcc::kEndNoConnection:
        return settings::FormatUiMessage(
            UiMessage::FileEndNoConnection,
            {name, sender, Ascii(record.remoteAddress + ":" + std::to_string(record.remotePort))});
    case dcc::kEndNoFile:
        return settings::FormatUiMessage(UiMessage::FileEndNoFile, {name, sender, path, SystemReason(record.endError)});
    case dcc::kEndClosedEarly:
        return settings::FormatUiMessage(UiMessage::FileEndClosedEarly, {name, sender, received, announced, path});
    case dcc::kEndNothingArrived: {
        const auto seconds = std::chrono::ceil<std::chrono::seconds>(dcc::IdleTimeout()).count();
        return settings::FormatUiMessage(UiMessage::FileEndNothingArrived,
                                         {name, sender, Ascii(std::to_string(seconds)), received, path});
    }
    case dcc::kEndWriteFailed:
        return settings::FormatUiMessage(UiMessage::FileEndWriteFailed,
                                         {name, sender, SystemReason(record.endError), received, path});
    case dcc::kEndMoreThanAnnounced:
        return settings::FormatUiMessage(UiMessage::FileEndMoreThanAnnounced, {name, sender, announced, received, path});
    // The resume cases name the partial file, not the target: a localPath ending in "a.zip" is
    // told as "a.zip.part".
    case dcc::kEndResumeNotAccepted: {
        const auto seconds = std::chrono::ceil<std::chrono::seconds>(dcc::ResumeTimeout()).count();
        return settings::FormatUiMessage(UiMessage::FileEndResumeNotAccepted,
                                         {name, sender, Ascii(std::to_string(seconds)), path + u".part"});
    }
    case dcc::kEndResumeRefused:
        return settings::FormatUiMessage(UiMessage::FileEndResumeRefused, {name, sender, path + u".part"});
    case dcc::kEndNobodyCame: {
        const auto seconds = std::chrono::ceil<std::chrono::seconds>(dcc::ListenTimeout()).count();
        // The port is known only to the worker, and a record may have none; the sentence then
        // shows port 0 instead of following a null pointer.
        const std::uint16_t port = record.worker ? record.worker->ListenPort() : 0;
        return settings::FormatUiMessage(UiMessage::FilePassiveNobodyCame,
                                         {name, sender, Ascii(std::to_string(seconds)), Ascii(std::to_string(port))});
    }
    default:
        return {};
    }
}

void TellTransferEnd(const dcc::PENDING_FILE& record)
{
    const std::u16string note = TransferNote(record);
    // The record does not keep its session alive. Locking origin yields null once the session is
    // gone, and otherwise holds the session until the line is added.
    const std::shared_ptr<engine::SERVER> session = record.origin.lock();
    if (note.empty() || !session || session->chatPage == nullptr) {
        return;
    }
    session->chatPage->AddLine(nullptr, note);
}

}  // namespace parlix::pages
