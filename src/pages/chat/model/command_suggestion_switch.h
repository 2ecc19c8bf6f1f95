// Whether the input box offers command suggestions: on while its text starts with "/".
#pragma once

#include <string_view>

namespace parlix::pages {

// Keeps the suggestion flag and whether the suggestion list is open. The list can be closed
// (by Escape or a history recall) while the flag stays on; the next text change that still
// starts with "/" opens it again.
class CommandSuggestionSwitch {
public:
    enum class Change {
        None,    // nothing to do
        Opened,  // suggestions turned on and the list opened: raise "Suggestions", show it
        Closed,  // suggestions turned off: raise "Suggestions", hide the list
    };

    // The input text changed to text.
    Change Update(std::u16string_view text);
    // The list was closed without a text change; the flag stays as it is.
    void CloseList() { m_listOpen = false; }

    bool IsOn() const { return m_on; }
    bool IsListOpen() const { return m_listOpen; }

private:
    bool m_on = false;
    bool m_listOpen = false;
};

}  // namespace parlix::pages
