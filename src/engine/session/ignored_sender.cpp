// Dropping what ignored senders send, before anything acts on it.
#include "engine/session/ignored_sender.h"

#include <algorithm>

#include "engine/protocol/ignore_match.h"

namespace parlix::engine {

bool FromIgnoredSender(std::string_view untagged, const settings::IgnoreRules& rules)
{
    if (rules.empty()) return false;
    const auto line = IgnorableLineOf(untagged);
    if (!line) return false;
    // The session thread does not read the server's casemapping (the UI thread owns it); rfc1459
    // folds every letter the other mappings fold.
    return std::any_of(rules.begin(), rules.end(), [&](const settings::IgnoreRule& rule) {
        return (rule.kinds & line->kind) != 0 && IgnoreMaskMatches(rule.mask, line->prefix, CaseMapping::Rfc1459);
    });
}

}  // namespace parlix::engine
