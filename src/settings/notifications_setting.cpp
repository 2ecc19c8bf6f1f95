// Reads and writes the desktop notification setting.
#include "settings/notifications_setting.h"

#include "settings/settings_keys.h"
#include "settings/settings_store.h"

namespace parlix::settings {

bool ReadShowNotifications()
{
    return ParseRootInt(keys::kNotifications).value_or(1) != 0;
}

void WriteShowNotifications(bool show)
{
    WriteRootInt(keys::kNotifications, show ? 1 : 0);
}

}  // namespace parlix::settings
