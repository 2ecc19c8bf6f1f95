// Message: one received protocol line, parsed (see parse_line.h).
#pragma once

#include <string>
#include <vector>

#include "engine/protocol/nick.h"

namespace parlix::engine {

struct Message {
    // The message tags as received, without the leading "@" and still escaped ("time=...;msgid=x");
    // empty when the line has none. Read values with TagValue (message_tags.h).
    std::string tags;
    // The prefix without its ":"; empty when the line has none.
    std::u16string prefix;
    // NickFromPrefix of the prefix; every field empty without a prefix.
    NICK source;
    // The command word or three-digit reply code, as received.
    std::u16string command;
    // The decimal value of command (NumericValue): 1 for "001", 0 for "PRIVMSG".
    int numeric = 0;
    // The parameters in order; the trailing one (introduced by ":") is the last.
    std::vector<std::u16string> params;

    // The last parameter, or empty text without parameters.
    const std::u16string& Last() const
    {
        static const std::u16string kEmpty;
        return params.empty() ? kEmpty : params.back();
    }
    // Parameter i, or empty text when there are not that many.
    const std::u16string& Param(std::size_t i) const
    {
        static const std::u16string kEmpty;
        return i < params.size() ? params[i] : kEmpty;
    }

    bool operator==(const Message&) const = default;
};

}  // namespace parlix::engine
