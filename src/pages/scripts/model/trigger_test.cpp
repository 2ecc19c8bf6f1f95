// Trying a script's triggers on a sample line.
#include "pages/scripts/model/trigger_test.h"

#include "engine/protocol/utf_text.h"
#include "scripting/trigger_pattern.h"
#include "settings/ui_messages.h"

namespace parlix::pages {

namespace {

// "Arg(0) = "…", Arg(1) = "…"", as a script reads them.
std::u16string ArgumentsText(const std::vector<std::u16string>& arguments)
{
    std::u16string text;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) text += u", ";
        text += u"Arg(" + engine::ToUtf16(std::to_string(i)) + u") = \u201C" + arguments[i] + u"\u201D";
    }
    return text;
}

}  // namespace

std::vector<std::u16string> TestTriggers(const std::vector<std::u16string>& triggers, std::u16string_view line)
{
    if (line.empty()) return {};
    if (triggers.empty()) return {settings::FormatUiMessage(settings::UiMessage::TestLineNoTriggers)};
    std::vector<std::u16string> results;
    const std::string bytes = engine::ToUtf8(line);
    for (const std::u16string& trigger : triggers) {
        // Compiled for this one try: the page tests what is typed, which the list may not hold yet.
        if (const auto arguments = scripting::MatchWholeLine(engine::ToUtf8(trigger), bytes)) {
            results.push_back(settings::FormatUiMessage(settings::UiMessage::TestLineMatches,
                                                        {trigger, ArgumentsText(*arguments)}));
        }
    }
    if (results.empty()) results.push_back(settings::FormatUiMessage(settings::UiMessage::TestLineNoMatch));
    return results;
}

}  // namespace parlix::pages
