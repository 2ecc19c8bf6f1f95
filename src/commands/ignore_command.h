// "/ignore" and "/unignore": the ignore list from the input line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parlix::commands {

// text is a typed line without its "/". Nothing when it is neither command; otherwise the lines
// to show, after the list was changed and saved:
//   "ignore"                     the list, or that it is empty
//   "ignore bob"                 bob!*@* for everything ("Ignoring bob!*@* (all).")
//   "ignore *@spam.example dcc"  *!*@spam.example for file offers only; a mask already listed
//                                (letter case aside) takes the new kinds
//   "unignore bob"               bob!*@* taken off, or that it was not listed
// A kind that is not known shows the command's form instead.
std::optional<std::vector<std::u16string>> RunIgnoreCommand(std::u16string_view text);

}  // namespace parlix::commands
