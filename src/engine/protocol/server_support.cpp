// ServerSupport: reading the PREFIX, CHANMODES, CASEMAPPING, CHATHISTORY and NICKLEN tokens of 005 replies.
#include "engine/protocol/server_support.h"

#include <algorithm>

#include "engine/protocol/parse_line.h"
#include "engine/protocol/utf_text.h"

namespace parlix::engine {

namespace {

using namespace std::string_view_literals;

// Cuts text at the first separator: returns the piece before it and leaves the rest in text.
std::u16string_view TakeUntil(std::u16string_view& text, char16_t separator)
{
    const std::size_t at = text.find(separator);
    const std::u16string_view piece = text.substr(0, at);
    text = at == std::u16string_view::npos ? std::u16string_view() : text.substr(at + 1);
    return piece;
}

}  // namespace

void ServerSupport::ApplyToken(std::u16string_view token)
{
    const bool negated = token.starts_with(u'-');
    if (negated) token.remove_prefix(1);
    // WHOX has no value, and MONITOR may come without one (no limit).
    if (token == u"WHOX"sv) {
        m_whox = !negated;
        return;
    }
    if (token == u"MONITOR"sv) {
        m_monitor = negated ? std::nullopt : std::optional<std::size_t>(0);
        return;
    }
    // Every other token of ours has one (an empty PREFIX too).
    if (!negated && token.find(u'=') == std::u16string_view::npos) return;
    std::u16string_view value = token;
    const std::u16string_view name = TakeUntil(value, u'=');
    const ServerSupport defaults;
    if (name == u"PREFIX"sv) {
        if (negated) {
            m_prefixModes = defaults.m_prefixModes;
            m_prefixChars = defaults.m_prefixChars;
        } else {
            ApplyPrefix(value);
        }
    } else if (name == u"CHANMODES"sv) {
        if (negated) {
            m_listModes = defaults.m_listModes;
            m_keyModes = defaults.m_keyModes;
            m_setOnlyModes = defaults.m_setOnlyModes;
        } else {
            ApplyChannelModes(value);
        }
    } else if (name == u"CHATHISTORY"sv) {
        m_historyLimit = negated ? defaults.m_historyLimit : std::max(0, NumericValue(ToUtf8(value)));
    } else if (name == u"NICKLEN"sv) {
        m_nickLength = negated ? defaults.m_nickLength : static_cast<std::size_t>(std::max(0, NumericValue(ToUtf8(value))));
    } else if (name == u"MONITOR"sv || name == u"WATCH"sv) {
        std::optional<std::size_t>& limit = name == u"MONITOR"sv ? m_monitor : m_watch;
        limit = negated ? std::nullopt : std::optional<std::size_t>(std::max(0, NumericValue(ToUtf8(value))));
    } else if (name == u"BOT"sv) {
        // One mode letter; anything else names no mode we could recognise.
        m_botMode = !negated && value.size() == 1 ? value.front() : defaults.m_botMode;
    } else if (name == u"CASEMAPPING"sv) {
        if (negated) {
            m_caseMapping = defaults.m_caseMapping;
        } else {
            ApplyCaseMapping(value);
        }
    }
}

// "(qaohv)~&@%+": mode letters in brackets, then their characters in the same order; an empty
// value means the server has no statuses.
void ServerSupport::ApplyPrefix(std::u16string_view value)
{
    if (value.empty()) {
        m_prefixModes.clear();
        m_prefixChars.clear();
        return;
    }
    if (!value.starts_with(u'(')) return;
    value.remove_prefix(1);
    const std::size_t close = value.find(u')');
    if (close == std::u16string_view::npos) return;
    const std::u16string_view modes = value.substr(0, close);
    const std::u16string_view chars = value.substr(close + 1);
    if (modes.size() != chars.size()) return;
    m_prefixModes = modes;
    m_prefixChars = chars;
}

// "beI,k,l,imnpst": list modes, modes with an argument, modes with one when set, plain flags;
// later groups, if any, are not used here.
void ServerSupport::ApplyChannelModes(std::u16string_view value)
{
    if (value.find(u',') == value.rfind(u',')) return;  // fewer than three groups
    m_listModes = TakeUntil(value, u',');
    m_keyModes = TakeUntil(value, u',');
    m_setOnlyModes = TakeUntil(value, u',');
}

void ServerSupport::ApplyCaseMapping(std::u16string_view value)
{
    if (value == u"rfc1459"sv) {
        m_caseMapping = CaseMapping::Rfc1459;
    } else if (value == u"strict-rfc1459"sv) {
        m_caseMapping = CaseMapping::StrictRfc1459;
    } else {
        m_caseMapping = CaseMapping::Ascii;
    }
}

bool ServerSupport::TakesArgument(char16_t mode, bool adding) const
{
    if (RankOfMode(mode) != kNoRank) return true;
    if (m_listModes.find(mode) != std::u16string::npos || m_keyModes.find(mode) != std::u16string::npos) return true;
    return adding && m_setOnlyModes.find(mode) != std::u16string::npos;
}

}  // namespace parlix::engine
