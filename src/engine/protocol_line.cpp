// The safe protocol line writer shared by every path that sends on a session's connection.
#include "engine/protocol_line.h"

#include <memory>
#include <string>

#include "engine/server.h"
#include "engine/utf_text.h"
#include "settings/ui_messages.h"

namespace parlix::engine {

namespace {

std::string_view CutAtLineBreak(std::string_view utf8)
{
    // Length 3 is given because the set holds a NUL, where a plain literal would stop.
    const auto end = utf8.find_first_of(std::string_view("\r\n\0", 3));
    return end == std::string_view::npos ? utf8 : utf8.substr(0, end);
}

}  // namespace

void AppendProtocolLine(std::string& out, std::string_view utf8)
{
    out.append(CutAtLineBreak(utf8));
    out.append("\r\n");
}

std::string ToProtocolLine(std::string_view utf8)
{
    std::string line;
    line.reserve(utf8.size() + 2);
    AppendProtocolLine(line, utf8);
    return line;
}

SendResult SendProtocolLine(const SERVER& session, std::string_view utf8, OutgoingLane lane, LineOwner owner)
{
    const auto cut = CutAtLineBreak(utf8);
    // Text such as "\r\nQUIT" is cut to nothing and ends here, before the queue is fetched, so no
    // bare CR LF is queued.
    if (cut.empty()) return SendResult::Empty;
    const auto queue = session.Outgoing();
    if (!queue) return SendResult::NotConnected;
    switch (queue->Append(cut, lane, owner)) {
    case AppendResult::Queued:
        // Noted only once queued, so a refused JOIN is not remembered; Registered asks joinKeys
        // for the key when it rejoins a channel.
        session.joinKeys.Note(cut);
        return SendResult::Queued;
    case AppendResult::TooLong:
        return SendResult::TooLong;
    // The queue can close after it was fetched above, which counts the same as having none.
    case AppendResult::Closed:
        break;
    }
    return SendResult::NotConnected;
}

SendResult SendProtocolLine(const SERVER& session, std::u16string_view text, OutgoingLane lane, LineOwner owner)
{
    // The temporary string lives until the call returns, so the view stays valid throughout.
    return SendProtocolLine(session, std::string_view(ToUtf8(text)), lane, owner);
}

std::u16string TooLongNotice(std::size_t wireBytes)
{
    // Two literals, because \x0304 in one would be read as a single hex escape.
    return u"\x03" u"04" + settings::FormatUiMessage(settings::UiMessage::LineTooLong,
                                                     {ToUtf16(std::to_string(wireBytes)),
                                                      ToUtf16(std::to_string(kMaxProtocolLineBytes))});
}

}  // namespace parlix::engine
