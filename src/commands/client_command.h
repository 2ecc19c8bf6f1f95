// Recognises the processor's own command forms in a typed line.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace parlix::commands {

// "/clear": empties the selected window.
struct ClearCommand {
    bool operator==(const ClearCommand&) const = default;
};
// "/quote text" and "/raw text": the text goes to the server unchanged.
struct QuoteCommand {
    std::u16string text;
    bool operator==(const QuoteCommand&) const = default;
};
// "/query name": opens or selects a query window.
struct QueryCommand {
    std::u16string name;
    bool operator==(const QueryCommand&) const = default;
};
// "/msg target text" and "/ctcp target request": a PRIVMSG with a local echo.
struct MessageCommand {
    std::u16string target;
    std::u16string text;
    bool ctcp = false;
    bool operator==(const MessageCommand&) const = default;
};
// "/me text": the text as an action in the window (a CTCP ACTION).
struct ActionCommand {
    std::u16string text;
    bool operator==(const ActionCommand&) const = default;
};
// "/shell item": the item is handed to the desktop to open.
struct ShellCommand {
    std::u16string item;
    bool operator==(const ShellCommand&) const = default;
};
// Everything else: sent as it stands, without its leading "/".
struct RawCommand {
    std::u16string text;
    bool operator==(const RawCommand&) const = default;
};

using ClientCommand =
    std::variant<ClearCommand, QuoteCommand, QueryCommand, MessageCommand, ActionCommand, ShellCommand, RawCommand>;

// Decides which form a line has, first match wins, command words in any letter case:
//   "/clear"            -> Clear        ("/clear " is raw "clear ")
//   "/quote  PING x"    -> Quote "PING x"   (the word ends at the first run of white space)
//   "/raw PING x"       -> Quote "PING x"
//   "/msg Bob hi"       -> Message Bob "hi" (exactly one blank after "msg" and the target)
//   "/msg Bob"          -> Raw "msg Bob"
//   "/me waves"         -> Action "waves"  ("/me" alone is raw "me")
//   "/shell a b"        -> Shell "a b"
//   "/"                 -> Raw ""
//   "JOIN #a"           -> Raw "JOIN #a"   (a line without "/" is sent as it stands)
ClientCommand ParseClientCommand(std::u16string_view line);

}  // namespace parlix::commands
