// The chat text's letter size, kept in the settings.
#include "pages/chat/model/letter_size.h"

#include <algorithm>

#include "settings/settings_keys.h"
#include "settings/settings_store.h"

namespace parlix::pages {

int ReadLetterSize()
{
    return settings::ReadLetterSize();
}

bool StoreLetterSize(int size)
{
    size = std::clamp(size, settings::keys::kSmallestLetterSize, settings::keys::kLargestLetterSize);
    if (size == ReadLetterSize()) return false;
    settings::WriteRootInt(settings::keys::kLetterSize, size);
    settings::SaveSettings();
    return true;
}

}  // namespace parlix::pages
