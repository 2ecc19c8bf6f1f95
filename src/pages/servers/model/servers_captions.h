// Texts of the servers page that the string table lacks.
#pragma once

#include <string>

namespace parlix::pages {

// Told in the editor when Connect is pressed for a server without any host name.
std::u16string NoAddressMessage();

}  // namespace parlix::pages
