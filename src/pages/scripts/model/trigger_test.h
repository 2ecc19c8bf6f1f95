// The scripts page's "Test against a line…": which triggers match a sample line, with what.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace parlix::pages {

// One text per trigger that matches the line as a received line would be matched, with the
// arguments its run would get (Arg(0) the whole line, then the captures); a note when none
// matches or there are no triggers; nothing for an empty line.
std::vector<std::u16string> TestTriggers(const std::vector<std::u16string>& triggers, std::u16string_view line);

}  // namespace parlix::pages
