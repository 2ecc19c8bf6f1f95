// Reading the message tags of a received line (the "@key=value;..." part before the prefix), and
// escaping values in their form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace parlix::engine {

// The decoded value of the first tag named key (client tags keep their "+"), or nothing when the
// line has no such tag. A tag without "=" or with an empty value gives an empty string.
//   TagValue("time=2024-01-02T03:04:05.678Z;msgid=a", "msgid") -> "a"
//   TagValue("a=x\\sy\\:z", "a")                               -> "x y;z"
//   TagValue("flag", "flag") -> "";   TagValue("a=1", "b") -> nothing
std::optional<std::string> TagValue(std::string_view tags, std::string_view key);

// A value with its escapes undone: "\:" ";", "\s" blank, "\\" "\", "\r" CR, "\n" LF; another
// escaped character stands for itself and a "\" at the end is dropped.
std::string UnescapeTagValue(std::string_view escaped);

// The escaped form of a value, the reverse of UnescapeTagValue: "x y;z\\" -> "x\\sy\\:z\\\\".
std::string EscapeTagValue(std::string_view value);

}  // namespace parlix::engine
