// The colour of a nick: picked from a per-theme palette by a hash of the nick as the server folds it.
#pragma once

#include <string_view>

#include "engine/protocol/case_mapping.h"
#include "render/colour.h"

namespace parlix::render {

// Enough entries that the regulars of a busy channel rarely share one; each reaches
// kReadableContrast (render/contrast.h) on its theme's chat background.
inline constexpr int kNickPaletteSize = 16;

// Entry index of the theme's nick palette; outside 0 to 15 the theme's text colour.
Colour NickPaletteColour(int index, bool dark);

// Which entry a nick takes: the same in every session, on every day and for every spelling the
// server treats as one nick ("Bob[away]" and "bob{away}" under rfc1459), because it comes from a
// fixed hash of the folded name, never from the order nicks were seen in.
int NickColourIndex(std::u16string_view nick, engine::CaseMapping mapping);

// The nick's colour; our own nick always has the theme's own-nick colour, which no other nick
// takes, so our lines are found at a glance.
Colour NickColour(std::u16string_view nick, std::u16string_view ownNick, engine::CaseMapping mapping, bool dark);

// Our own nick's colour in the theme.
Colour OwnNickColour(bool dark);

// A nick marked away in the names list: a grey dimmer than any nick colour, yet readable
// (kReadableContrast) on the theme's background, so the list still reads as names.
Colour AwayNickColour(bool dark);

}  // namespace parlix::render
