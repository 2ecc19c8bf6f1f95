// Whether the input box offers command suggestions: on while its text starts with "/".
#include "pages/chat/model/command_suggestion_switch.h"

namespace parlix::pages {

CommandSuggestionSwitch::Change CommandSuggestionSwitch::Update(std::u16string_view text)
{
    if (!text.empty() && text.front() == u'/') {
        if (m_listOpen) return Change::None;
        m_on = true;
        m_listOpen = true;
        return Change::Opened;
    }
    if (!m_on && !m_listOpen) return Change::None;
    m_on = false;
    m_listOpen = false;
    return Change::Closed;
}

}  // namespace parlix::pages
