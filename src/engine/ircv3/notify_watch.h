// NotifyWatch: the nicks of the user's notify list, watched by the server (MONITOR, else WATCH),
// and which of them are online.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/protocol/case_mapping.h"

namespace parlix::engine {

struct Message;

class NotifyWatch {
public:
    // The most nicks watched, whatever the list holds: the server keeps a list per client, and
    // the replies are looked up in this one.
    static constexpr std::size_t kMaxNicks = 100;

    enum class Kind { None, Monitor, Watch };

    // A nick came online or went offline.
    struct Change {
        std::u16string nick;
        bool online = false;
    };
    // A nick of the list and what the server said of it on this connection.
    struct Entry {
        std::u16string nick;
        std::optional<bool> online;  // nothing: not known (not connected, not watched, not told yet)
    };

    // Starts watching nicks on a new connection, in that form, at most limit of them (0: the
    // server set none) and kMaxNicks: the lines that ask for it, "MONITOR + amy,bob" or
    // "WATCH +amy +bob", as many nicks per line as fit. Nicks that hold a blank, a comma or a
    // colon are passed over: they would change the command. Forgets who was online.
    std::vector<std::string> Start(const std::vector<std::u16string>& nicks, Kind kind, std::size_t limit,
                                   CaseMapping mapping);
    // The list changed while watched: the lines that take the nicks no longer listed off the
    // server's list and then add the new ones ("MONITOR - bob", "MONITOR + cat"; "WATCH -bob",
    // "WATCH +cat"), by the rules of Start. Nicks on both lists keep what is known of them, so
    // nobody is told again as coming online.
    std::vector<std::string> Follow(const std::vector<std::u16string>& nicks, Kind kind, std::size_t limit);
    // The connection ended: nothing is known of anyone until the next one is watched.
    void Forget() { m_nicks.clear(); }

    // A notify reply: 730 "me :amy!a@h,bob!b@h" and 731 "me :amy,bob" (MONITOR); 600 and 604
    // "me amy a h 0 :..." online, 601 and 605 offline (WATCH). What changed for the watched
    // nicks: a first report of online, and every change after; the first report of offline says
    // nothing. Nicks that are not watched are ignored. Nothing for other messages.
    std::optional<std::vector<Change>> Take(const Message& message);

    std::size_t Size() const { return m_nicks.size(); }
    // The nicks of listed, each once as the server compares nicks, in the list's order, with
    // what is known of each.
    std::vector<Entry> Entries(const std::vector<std::u16string>& listed) const;

private:
    struct Watched {
        std::u16string nick;
        std::optional<bool> online;  // unknown until the server said
    };
    void Report(std::u16string_view nick, bool online, std::vector<Change>& changes);

    std::vector<Watched> m_nicks;
    CaseMapping m_mapping = CaseMapping::Rfc1459;
};

}  // namespace parlix::engine
