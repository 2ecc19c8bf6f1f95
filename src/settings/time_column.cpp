// Reads and writes the time column's two root attributes.
#include "settings/time_column.h"

#include "settings/settings_keys.h"
#include "settings/settings_store.h"

namespace parlix::settings {

// Turns two root integers into a TimeColumn, replacing each unusable one by its own default, and
// writes them back one at a time.
TimeColumn ReadTimeColumn()
{
    const std::optional<int> shown = ParseRootInt(keys::kTimeColumn);
    const std::optional<int> format = ParseRootInt(keys::kTimeFormat);
    // With three formats 2 is kept, while 3 and -1 give the default.
    const bool knownFormat = format && *format >= 0 && *format < kTimeFormatCount;
    return TimeColumn{shown ? *shown != 0 : keys::kDefaultTimeColumn, knownFormat ? *format : keys::kDefaultTimeFormat};
}

void WriteTimeColumnShown(bool shown)
{
    WriteRootInt(keys::kTimeColumn, shown ? 1 : 0);
}

void WriteTimeFormat(int format)
{
    WriteRootInt(keys::kTimeFormat, format);
}

}  // namespace parlix::settings
