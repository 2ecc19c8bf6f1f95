// The chat text's letter size, kept in the settings.
#include "pages/chat/model/letter_size.h"

#include "settings/settings_keys.h"
#include "settings/settings_store.h"

namespace parlix::pages {

int ReadLetterSize()
{
    return settings::ReadRootInt(settings::keys::kLetterSize, settings::keys::kDefaultLetterSize);
}

bool StoreLetterSize(int size)
{
    if (size == ReadLetterSize()) return false;
    settings::WriteRootInt(settings::keys::kLetterSize, size);
    settings::SaveSettings();
    return true;
}

}  // namespace parlix::pages
