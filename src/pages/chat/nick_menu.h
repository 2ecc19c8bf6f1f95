// The names pane's context menu: private message, whois, CTCP, the notify list, operations and scripts.
#pragma once

class QMenu;
class QWidget;

namespace parlix::commands {
class NickListActions;
}

namespace parlix::pages {

// Builds the menu for the nicks the actions captured. Every entry runs one action of the
// command module; the Scripts submenu lists the scripts that can be run by name. The entries'
// object names are the actions' names ("Whois", "Kick", "Op" ...), so tests can find them.
// The caller owns the menu; the actions must outlive it.
QMenu* BuildNickMenu(commands::NickListActions& actions, QWidget* parent);

}  // namespace parlix::pages
