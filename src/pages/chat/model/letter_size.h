// The chat text's letter size, kept in the settings.
#pragma once

namespace parlix::pages {

// The stored size (the `ls` setting), 14 when it is empty or not a number.
int ReadLetterSize();
// Stores a size that differs from the stored one and saves the settings file at once.
// True when it changed.
bool StoreLetterSize(int size);

}  // namespace parlix::pages
