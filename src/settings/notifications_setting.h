// Whether mentions and private messages raise desktop notifications.
#pragma once

namespace parlix::settings {

// `Notifications`: on by default and while empty or unreadable; 0 turns them off.
bool ReadShowNotifications();
// Does not save: the caller saves after the change.
void WriteShowNotifications(bool show);

}  // namespace parlix::settings
