// The word "Settings" for the settings entry and page title, which the string table lacks.
#pragma once

#include <string>

namespace parlix::pages {

// "Settings" in the language the string table speaks now (English for numbers without one).
std::u16string SettingsCaption();

}  // namespace parlix::pages
