// "/help": the forms of the client's commands and the names of the user's scripts.
#include "commands/command_help.h"

#include <algorithm>

#include "commands/line_text.h"
#include "commands/server_command.h"
#include "settings/ui_messages.h"

namespace parlix::commands {

namespace {

// The commands the processor runs itself, beside the server commands of server_command.h.
constexpr CommandForm kOwnForms[] = {
    {u"clear", u"/clear"},
    {u"ctcp", u"/ctcp target request"},
    {u"help", u"/help [command]"},
    {u"ignore", u"/ignore [nick|mask [messages,notices,actions,ctcp,dcc|all]]"},
    {u"join", u"/join #channel [key]"},
    {u"me", u"/me text"},
    {u"msg", u"/msg target text"},
    {u"query", u"/query nick"},
    {u"quote", u"/quote text"},
    {u"raw", u"/raw text"},
    {u"shell", u"/shell item"},
    {u"unignore", u"/unignore nick|mask"},
};

// Joins the two tables into a fresh vector and sorts it by command word, so neither table has to
// be kept in order for the "/help" list.
std::vector<CommandForm> AllForms()
{
    std::vector<CommandForm> forms(std::begin(kOwnForms), std::end(kOwnForms));
    const auto& server = ServerCommandForms();
    forms.insert(forms.end(), server.begin(), server.end());
    std::sort(forms.begin(), forms.end(), [](const CommandForm& a, const CommandForm& b) { return a.word < b.word; });
    return forms;
}

}  // namespace

std::optional<std::u16string> ParseHelpRequest(std::u16string_view text)
{
    if (!StartsWithIgnoreCase(text, u"help")) return std::nullopt;
    // The prefix test has matched four characters, the length of "help", so this cut stays within
    // the text even when nothing follows.
    std::u16string_view rest = text.substr(4);
    if (!rest.empty() && rest.front() != u' ') return std::nullopt;  // "/helpme" is someone else's
    while (!rest.empty() && rest.front() == u' ') rest.remove_prefix(1);
    // One slash is dropped so that "help /kick" and "help kick" both give "kick". A lone "/"
    // leaves an empty topic, which HelpLines answers with the full list.
    if (rest.starts_with(u'/')) rest.remove_prefix(1);
    // Only the first word counts: "help kick now" gives "kick". Without a blank, find returns npos
    // and the minimum turns that into the whole length.
    rest = rest.substr(0, std::min(rest.find(u' '), rest.size()));
    return std::u16string(rest);
}

std::vector<std::u16string> HelpLines(std::u16string_view topic, const std::vector<std::u16string>& scriptNames)
{
    using settings::FormatUiMessage;
    using settings::UiMessage;
    const std::vector<CommandForm> forms = AllForms();
    std::vector<std::u16string> lines;
    if (topic.empty()) {
        lines.push_back(FormatUiMessage(UiMessage::HelpCommands));
        for (const CommandForm& form : forms) lines.push_back(u"  " + std::u16string(form.synopsis));
        if (!scriptNames.empty()) lines.push_back(FormatUiMessage(UiMessage::HelpScripts));
        // Scripts keep the order of scriptNames, unlike the sorted commands above. With no names,
        // both the heading and this loop add nothing.
        for (const auto& name : scriptNames) lines.push_back(u"  /" + name);
        return lines;
    }
    // A script of that name runs instead of the command, so it is the one to describe.
    const auto script = std::find_if(scriptNames.begin(), scriptNames.end(),
                                     [&](const std::u16string& name) { return EqualsIgnoreCase(name, topic); });
    if (script != scriptNames.end()) {
        lines.push_back(FormatUiMessage(UiMessage::HelpScriptLine, {u"/" + *script}));
        return lines;
    }
    // Matches the whole word, not a prefix, so "kic" does not find "kick" and ends in the unknown
    // line.
    const auto form = std::find_if(forms.begin(), forms.end(),
                                   [&](const CommandForm& f) { return EqualsIgnoreCase(f.word, topic); });
    if (form != forms.end()) {
        lines.push_back(std::u16string(form->synopsis));
    } else {
        // The topic is shown as typed, with the slash that ParseHelpRequest removed put back.
        lines.push_back(FormatUiMessage(UiMessage::HelpUnknown, {u"/" + std::u16string(topic)}));
    }
    return lines;
}

}  // namespace parlix::commands
