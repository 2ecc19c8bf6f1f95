// Captions of the settings page's time column choices, which the string table lacks.
#pragma once

#include <string>

namespace parlix::pages {

// "Show times" and "Time format" in the language the string table speaks now (English for
// numbers without one).
std::u16string ShowTimesCaption();
std::u16string TimeFormatCaption();

}  // namespace parlix::pages
