// The user's identity as stored in the settings document, read safely from any thread.
#pragma once

#include <string>

namespace parlix::settings {

// The three attributes of the "Nick" element, as stored (empty when not set).
struct IdentityValues {
    std::u16string nick;
    std::u16string user;
    std::u16string name;
    // The alternatives tried in turn when the nick is in use at registration.
    std::u16string nick2 = {};
    std::u16string nick3 = {};
};

// Reads the "Nick" element of the process-wide settings document under its lock, adding the
// element and its attributes when missing. Safe to call from a session thread.
// The alternatives read empty when unset; see AlternativeNicks for what is tried then.
IdentityValues ReadIdentity();

// The nicks tried after values.nick is refused as in use: the second and third nick, each
// defaulting to the nick followed by "_" and "__" when empty.
struct AlternativeNicks {
    std::u16string second;
    std::u16string third;
};
AlternativeNicks AlternativesFor(const std::u16string& nick, const IdentityValues& values);

// `ShowRawLines`: any number but 0 shows the welcome and user-count replies as received too;
// empty or 0 (the default) shows them as plain text only.
bool ReadShowRawLines();
void WriteShowRawLines(bool shown);

}  // namespace parlix::settings
