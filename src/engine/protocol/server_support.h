// ServerSupport: the parts of a server's 005 announcement that the received-message handlers use.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/protocol/case_mapping.h"

namespace parlix::engine {

// The channel status prefixes (PREFIX), the channel modes that take an argument (CHANMODES) and
// the comparison of names (CASEMAPPING). Until a server says otherwise, the defaults are the
// statuses owner ".", operator "@", half-operator "%" and voice "+" (modes q, o, h, v), the
// channel modes of the base protocol and the rfc1459 casemapping.
class ServerSupport {
public:
    static constexpr std::size_t kNoRank = static_cast<std::size_t>(-1);

    // Applies one token of a 005 reply; other tokens and malformed values change nothing, and a
    // negated token ("-PREFIX") restores its default.
    //   "PREFIX=(qaohv)~&@%+"  "PREFIX="  "CHANMODES=beI,k,l,imnpst"  "CASEMAPPING=ascii"
    // An unknown casemapping compares as ascii: the letters A to Z are the same name under every
    // mapping, so nothing is merged that the server might keep apart.
    void ApplyToken(std::u16string_view token);

    CaseMapping Mapping() const { return m_caseMapping; }
    bool SameName(std::u16string_view a, std::u16string_view b) const { return NamesMatch(a, b, m_caseMapping); }

    // The statuses, highest rank (0) first.
    std::size_t RankCount() const { return m_prefixModes.size(); }
    char16_t RankChar(std::size_t rank) const { return m_prefixChars[rank]; }
    char16_t RankMode(std::size_t rank) const { return m_prefixModes[rank]; }
    // The rank of a status character ("@") or status mode letter ("o"), or kNoRank.
    std::size_t RankOfChar(char16_t statusChar) const { return Find(m_prefixChars, statusChar); }
    std::size_t RankOfMode(char16_t mode) const { return Find(m_prefixModes, mode); }

    // Whether a channel mode letter takes the next argument of a MODE line: status and list
    // modes always, key-like modes always (also "-k *"), limit-like modes only when set, and
    // every other letter never.
    bool TakesArgument(char16_t mode, bool adding) const;

    // The most messages one history request may ask for (CHATHISTORY=n); 0 when the server
    // set no limit.
    int HistoryLimit() const { return m_historyLimit; }

    // The longest nick the server takes, in bytes (NICKLEN=n); 0 until it says.
    std::size_t NickLength() const { return m_nickLength; }

    // The server answers WHO with the fields asked for (WHOX).
    bool Whox() const { return m_whox; }
    // The user mode that marks a program (BOT=B), 0 when the server names none.
    char16_t BotMode() const { return m_botMode; }
    // How many nicks the server watches for us (MONITOR=n, WATCH=n; 0 when it sets no limit);
    // nothing when it does not offer the command.
    std::optional<std::size_t> MonitorLimit() const { return m_monitor; }
    std::optional<std::size_t> WatchLimit() const { return m_watch; }

private:
    static std::size_t Find(std::u16string_view set, char16_t c)
    {
        const std::size_t at = set.find(c);
        return at == std::u16string_view::npos ? kNoRank : at;
    }
    void ApplyPrefix(std::u16string_view value);
    void ApplyChannelModes(std::u16string_view value);
    void ApplyCaseMapping(std::u16string_view value);

    CaseMapping m_caseMapping = CaseMapping::Rfc1459;
    std::u16string m_prefixModes = u"qohv";
    std::u16string m_prefixChars = u".@%+";
    std::u16string m_listModes = u"beI";   // CHANMODES group A
    std::u16string m_keyModes = u"k";      // group B
    std::u16string m_setOnlyModes = u"l";  // group C
    int m_historyLimit = 0;
    std::size_t m_nickLength = 0;
    bool m_whox = false;
    std::optional<std::size_t> m_monitor;
    std::optional<std::size_t> m_watch;
    char16_t m_botMode = 0;
};

}  // namespace parlix::engine
