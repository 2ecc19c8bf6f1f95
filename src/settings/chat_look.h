// How the chat area looks, as the settings keep it: nick colours, quiet joins and the chat font.
#pragma once

#include <string>
#include <string_view>

namespace parlix::settings {

// The choices of `QuietJoins`, numbered as stored (render::QuietJoins has the same numbers).
inline constexpr int kQuietJoinsShowAll = 0;
inline constexpr int kQuietJoinsCondense = 1;
inline constexpr int kQuietJoinsSmart = 2;
// The smart filter's window: a chat day is long, an hour is plenty.
inline constexpr int kFewestQuietMinutes = 1;
inline constexpr int kMostQuietMinutes = 240;

// The font family the chat uses: the desktop's, the fixed-pitch one, or one named by the user.
inline constexpr std::u16string_view kFontSystem = u"";
inline constexpr std::u16string_view kFontMonospace = u"monospace";

struct ChatLook {
    bool nickColours = true;
    int quietJoins = kQuietJoinsCondense;  // new users see runs of joins condensed
    int quietMinutes = 10;
    std::u16string fontFamily;  // kFontSystem, kFontMonospace or a family name
};

// `NickColours` "0" turns the colours off; `QuietJoins` 0 to 2 (else the default);
// `QuietMinutes` within the range above (else the default); `ChatFont` any text.
ChatLook ReadChatLook();
// Writes every value; the caller saves.
void WriteChatLook(const ChatLook& look);

}  // namespace parlix::settings
