// The safe protocol line writer shared by every path that sends on a session's connection.
#include "engine/session/protocol_line.h"

#include <memory>
#include <string>

#include "engine/protocol/utf_text.h"
#include "engine/session/server.h"
#include "settings/ui_messages.h"

namespace parlix::engine {

// Cuts the text at its first line break, queues the rest on the session's connection and turns the
// queue's answer into a SendResult. The UTF-16 overload converts and then comes through here.
SendResult SendProtocolLine(const SERVER& session, std::string_view utf8, OutgoingLane lane, LineOwner owner)
{
    const auto cut = CutAtLineBreak(utf8);
    // The queue would send an empty line as a bare CR LF, so it is stopped here.
    if (cut.empty()) return SendResult::Empty;
    const auto queue = session.Outgoing();
    if (!queue) return SendResult::NotConnected;
    switch (queue->Append(cut, lane, owner)) {
    case AppendResult::Queued:
        // Noted only once queued, so a refused JOIN leaves the remembered keys alone.
        session.joinKeys.Note(cut);
        return SendResult::Queued;
    case AppendResult::TooLong:
        return SendResult::TooLong;
    case AppendResult::Closed:
        break;
    }
    return SendResult::NotConnected;
}

SendResult SendProtocolLine(const SERVER& session, std::u16string_view text, OutgoingLane lane, LineOwner owner)
{
    return SendProtocolLine(session, std::string_view(ToUtf8(text)), lane, owner);
}

std::u16string TooLongNotice(std::size_t wireBytes)
{
    // Two literals, because "\x0304" would be read as one hex escape.
    return u"\x03" u"04" + settings::FormatUiMessage(settings::UiMessage::LineTooLong,
                                                     {ToUtf16(std::to_string(wireBytes)),
                                                      ToUtf16(std::to_string(kMaxProtocolLineBytes))});
}

}  // namespace parlix::engine
