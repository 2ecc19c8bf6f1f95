// Message tag lookup and value unescaping.
#include "engine/protocol/message_tags.h"

namespace parlix::engine {

// Each escape pair shrinks to one byte, so the result never outgrows escaped and the single
// reservation is enough.
std::string UnescapeTagValue(std::string_view escaped)
{
    std::string value;
    value.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '\\') {
            value += escaped[i];
            continue;
        }
        // Steps onto the character after the backslash. If there is none, this break leaves the
        // loop, which is how a trailing backslash gets dropped.
        if (++i == escaped.size()) break;
        switch (escaped[i]) {
        case ':': value += ';'; break;
        case 's': value += ' '; break;
        case 'r': value += '\r'; break;
        case 'n': value += '\n'; break;
        default: value += escaped[i]; break;
        }
    }
    return value;
}

std::string EscapeTagValue(std::string_view value)
{
    std::string escaped;
    escaped.reserve(value.size());
    for (const char c : value) {
        switch (c) {
        case ';': escaped += "\\:"; break;
        case ' ': escaped += "\\s"; break;
        case '\\': escaped += "\\\\"; break;
        case '\r': escaped += "\\r"; break;
        case '\n': escaped += "\\n"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

std::optional<std::string> TagValue(std::string_view tags, std::string_view key)
{
    while (!tags.empty()) {
        const std::size_t end = tags.find(';');
        // Cutting at a raw ";" before unescaping is sound because a ";" inside a value travels as
        // "\:". Without a further ";" end is npos and substr takes all that remains; likewise a
        // tag without "=" is compared whole. With "a=1;b", key "b" fails on "a", then matches "b"
        // and gives an empty string.
        const std::string_view tag = tags.substr(0, end);
        const std::size_t equals = tag.find('=');
        if (tag.substr(0, equals) == key) {
            return equals == std::string_view::npos ? std::string() : UnescapeTagValue(tag.substr(equals + 1));
        }
        if (end == std::string_view::npos) break;
        tags.remove_prefix(end + 1);
    }
    return std::nullopt;
}

}  // namespace parlix::engine
