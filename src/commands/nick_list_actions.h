// The nick list's actions: the context menu on the selected nicks and opening a query by double-click.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/protocol/nick.h"

namespace parlix::engine {
class ChatPageModel;
class ListItem;
}  // namespace parlix::engine

namespace parlix::commands {

// Works on one chat page's session, on the UI thread. The menu acts on the nicks captured when
// it opened, even if the list's selection changed since. Lines go through ExecuteLine with no
// target window, so they land in the selected window's history like typed lines.
class NickListActions {
public:
    explicit NickListActions(engine::ChatPageModel& page) : m_page(page) {}

    // Right-tap on the nick list: replaces the captured nicks with the selected items, in
    // selection order (nick, user and host from Name3, the flags from Name1's prefix characters).
    // Items without a nick are skipped, and so are items whose nick or address holds a line
    // break: no command could name them. True when the menu should open (something captured).
    bool CaptureSelection(std::span<const engine::ListItem> selectedItems);
    const std::vector<engine::NICK>& SelectedNicks() const { return m_selected; }
    // The titles of the menu's Scripts submenu: the scripts that can be run by name.
    std::vector<std::u16string> ScriptMenu() const;

    // Opens (or selects) a query window for each captured nick.
    void PrivateMessage();
    // Double-tap: opens the query window of the item's nick (Name2), when it has one.
    void OpenPrivate(const engine::ListItem& item);
    // Puts the captured nicks on the notify list (those not on it yet), which every session
    // then watches.
    void AddToNotifyList();
    void Whois();
    void CtcpVersion();
    void CtcpTime();
    // These need a selected channel window and otherwise do nothing.
    // Kick uses the KickReason setting, "Get lost!" when it is empty.
    void Kick();
    // Bans each nick's host (*!*@host; nick!*@* when the host is not known) and then kicks the
    // same nicks.
    void Ban();
    void Op();
    void Deop();
    void Voice();
    void Devoice();
    void Halfop();
    void Dehalfop();
    void Owner();
    void Deowner();
    // Runs the script named by a Scripts submenu entry once per captured nick: "/title nick".
    void RunScriptOnNicks(std::u16string_view title);

private:
    // The selected channel's name when a channel is shown and its name can be sent.
    std::optional<std::u16string> SelectedChannelName() const;
    // One line per captured nick, in capture order.
    void RunForEachNick(const std::function<std::u16string(const engine::NICK&)>& makeLine);
    void ChangeMode(std::u16string_view mode);

    engine::ChatPageModel& m_page;
    std::vector<engine::NICK> m_selected;
};

}  // namespace parlix::commands
