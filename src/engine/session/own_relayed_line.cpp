// Telling our own lines that a bouncer passes on from another of our clients.
#include "engine/session/own_relayed_line.h"

#include "engine/protocol/case_mapping.h"
#include "engine/protocol/ignore_match.h"
#include "engine/protocol/utf_text.h"

namespace parlix::engine {

bool IsOwnRelayedLine(std::string_view untagged, std::u16string_view ownNick)
{
    const auto line = IgnorableLineOf(untagged);
    if (!line) return false;
    const std::string_view nick = line->prefix.substr(0, line->prefix.find_first_of("!@"));
    if (nick.empty()) return false;
    // The session thread does not read the server's casemapping (the UI thread owns it); rfc1459
    // folds every letter the other mappings fold.
    // One conversion buffer for the thread: a flood's lines allocate nothing here.
    thread_local std::u16string sender;
    AssignUtf16(sender, nick);
    return NamesMatch(sender, ownNick, CaseMapping::Rfc1459);
}

}  // namespace parlix::engine
