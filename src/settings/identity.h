// The user's identity as stored in the settings document, read safely from any thread.
#pragma once

#include <string>

namespace parlix::settings {

// The three attributes of the "Nick" element, as stored (empty when not set).
struct IdentityValues {
    std::u16string nick;
    std::u16string user;
    std::u16string name;
};

// Reads the "Nick" element of the process-wide settings document under its lock, adding the
// element and its attributes when missing. Safe to call from a session thread.
IdentityValues ReadIdentity();

}  // namespace parlix::settings
