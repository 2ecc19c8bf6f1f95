// Makes network and window names into file names that stay inside the logs folder.
#include "logs/log_file_name.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/model/irc_window.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/server.h"

namespace parlix::logs {

namespace {

// The longest prefix of utf8 of at most limit bytes that ends at a character boundary.
std::size_t CharacterBoundary(std::string_view utf8, std::size_t limit)
{
    while (limit > 0 && (static_cast<unsigned char>(utf8[limit]) & 0xC0) == 0x80) --limit;
    return limit;
}

// FNV-1a over the bytes.
std::uint32_t NameHash(std::string_view bytes)
{
    std::uint32_t hash = 2166136261u;
    for (char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

}  // namespace

std::string SafeFileName(std::u16string_view name)
{
    std::string safe = engine::ToUtf8(name);
    for (char& c : safe) {
        const auto unit = static_cast<unsigned char>(c);
        if (unit < 0x20 || unit == 0x7F || c == '/') c = '_';
    }
    if (safe.empty() || safe == "." || safe == "..") return std::string(std::max<std::size_t>(safe.size(), 1), '_');
    if (safe.size() > kMaxNameBytes) {
        char tail[16];
        std::snprintf(tail, sizeof tail, "~%08x", NameHash(safe));
        // Room for the tail within the limit.
        safe.resize(CharacterBoundary(safe, kMaxNameBytes - 9));
        safe += tail;
    }
    return safe;
}

std::string SafeWindowName(std::u16string_view name, engine::CaseMapping mapping)
{
    std::u16string folded(name);
    for (char16_t& unit : folded) unit = engine::FoldNameUnit(unit, mapping);
    return SafeFileName(folded);
}

std::string WindowLogFile(const engine::SERVER& session, const engine::IRCWINDOW* window)
{
    std::string file = SafeFileName(session.displayName.empty() ? session.host : session.displayName);
    file += '/';
    file += window ? SafeWindowName(window->name, session.support.Mapping()) : std::string("server");
    file += ".log";
    return file;
}

}  // namespace parlix::logs
