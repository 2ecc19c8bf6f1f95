// Dates with times that chat lines name (when a topic was set, when someone signed on), in the
// form the interface installs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace parlix::settings {

// Writes a time given in seconds since 1970-01-01 00:00 UTC as local date and time.
using DateTimeWriter = std::function<std::u16string(std::int64_t seconds)>;

// Installs the writer that DateTimeText uses: the Qt layer's follows the locale and the time
// format setting. nullptr puts back the fixed form. Called at start and by tests, while no
// session runs (the lines are made on the UI thread, which reads it unlocked).
void SetDateTimeWriter(DateTimeWriter writer);

// The installed writer's text; without one "2023-11-14 22:13:20" in local time. A time that the
// system cannot turn into a local date comes back as its number.
std::u16string DateTimeText(std::int64_t seconds);

}  // namespace parlix::settings
