// ReceivedBatch: the parsed lines of one read, handed from the session thread to the UI thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/message.h"

namespace parlix::engine {

class ChatPageModel;

// One read's complete lines in arrival order. The stripped lines share one buffer so that a read
// of many lines costs a few allocations, not a few per line.
struct ReceivedBatch {
    struct Line {
        Message message;
        std::uint32_t begin = 0;  // the stripped line within text
        std::uint32_t length = 0;
    };

    std::string text;
    std::vector<Line> lines;

    void Add(Message message, std::string_view strippedLine)
    {
        lines.emplace_back(std::move(message), static_cast<std::uint32_t>(text.size()),
                           static_cast<std::uint32_t>(strippedLine.size()));
        text.append(strippedLine);
    }
    std::string_view Text(const Line& line) const { return std::string_view(text).substr(line.begin, line.length); }
    bool Empty() const { return lines.empty(); }
};

// Applies one received message to the page's session on the UI thread: numeric replies and
// named commands with their display lines. line is the stripped received line (UTF-8), shown raw
// by some replies; freshNames is the connection's names-reply state (true at connection start).
// Defined with the protocol handlers. PING never arrives here: the session thread answers it.
void HandleInbound(ChatPageModel& page, const Message& message, std::string_view line, bool& freshNames);

}  // namespace parlix::engine
