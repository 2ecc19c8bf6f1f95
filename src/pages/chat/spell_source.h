// The process's spell checker, made for the current settings and shared by every input box.
#pragma once

#include "spell/spell_checker.h"

#include <memory>

namespace parlix::pages {

// Null while spell checking is off. The dictionaries (the chosen ones, else the UI language's)
// load at the first call after the choice or the UI language changed, so every page shares one
// loaded copy and one word cache, and the user's word list lives in the data folder.
std::shared_ptr<spell::SpellChecker> CurrentSpellChecker();

}  // namespace parlix::pages
