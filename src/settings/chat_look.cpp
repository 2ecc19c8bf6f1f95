// Reads and writes the chat area's look: nick colours, quiet joins and the chat font.
#include "settings/chat_look.h"

#include "settings/settings_keys.h"
#include "settings/settings_store.h"

namespace parlix::settings {

ChatLook ReadChatLook()
{
    const ChatLook defaults;
    ChatLook look;
    const std::optional<int> colours = ParseRootInt(keys::kNickColours);
    // Any number but 0 turns the colours on, so 2 or -1 count as well; the default decides only
    // when no number comes back.
    look.nickColours = colours ? *colours != 0 : defaults.nickColours;
    // The bounds are the lowest and highest stored choice, so a choice numbered above
    // kQuietJoinsSmart would read as the default until the upper bound moves.
    look.quietJoins = ReadRootIntInRange(keys::kQuietJoins, kQuietJoinsShowAll, kQuietJoinsSmart, defaults.quietJoins);
    look.quietMinutes =
        ReadRootIntInRange(keys::kQuietMinutes, kFewestQuietMinutes, kMostQuietMinutes, defaults.quietMinutes);
    look.fontFamily = ReadRootText(keys::kChatFont);
    return look;
}

void WriteChatLook(const ChatLook& look)
{
    // Stored as 1 or 0, so a 2 in the file becomes 1 after a read and a write.
    WriteRootInt(keys::kNickColours, look.nickColours ? 1 : 0);
    WriteRootInt(keys::kQuietJoins, look.quietJoins);
    WriteRootInt(keys::kQuietMinutes, look.quietMinutes);
    WriteRootText(keys::kChatFont, look.fontFamily);
}

}  // namespace parlix::settings
