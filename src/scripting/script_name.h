// How a typed "/name" finds its script: names compare with letter case folded in every alphabet.
#pragma once

#include <string_view>

namespace parlix::scripting {

// True when the names are the same once ASCII and the capitals the engine folds for searches
// (Latin-1, Latin Extended-A, Greek, Cyrillic) are made small, so "/ÉTÉ" runs "été".
bool SameScriptName(std::u16string_view a, std::u16string_view b);

}  // namespace parlix::scripting
