// The chat text's letter size, kept in the settings.
#pragma once

namespace parlix::pages {

// The stored size (the `ls` setting), 14 when it is empty, not a number or not 4 to 400.
int ReadLetterSize();
// Stores a size (kept within 4 to 400) that differs from the stored one and saves the settings
// file at once. True when it changed.
bool StoreLetterSize(int size);

}  // namespace parlix::pages
