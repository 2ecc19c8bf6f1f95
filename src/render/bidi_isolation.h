// Left-to-right words kept whole inside right-to-left text: "انضم ⁦#test⁩", not "test#".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "render/line_element.h"

namespace parlix::render {

inline constexpr char16_t kLeftToRightIsolate = 0x2066;
inline constexpr char16_t kPopDirectionalIsolate = 0x2069;

// Whether the text holds a letter of a right-to-left script (Hebrew, Arabic, Syriac, Thaana...).
bool HasRightToLeft(std::u16string_view text);

// Where the isolates go: ascending positions, each the start of a run (an isolate opens before
// it) or its end (one closes before it). A run goes from a word with a left-to-right letter and
// no right-to-left one (a nick, "#channel", "@nick", "/command", an address, an English phrase)
// to the last such word before a right-to-left word, with the digits and marks between them.
// Sentence marks that end it stay outside ("#test." keeps its full stop in the sentence's
// direction). Nothing for text without right-to-left letters; words that carry directional
// controls of their own count as right-to-left ones and are left as they are.
struct IsolateMark {
    std::size_t position;
    char16_t mark;  // kLeftToRightIsolate or kPopDirectionalIsolate
};
std::vector<IsolateMark> LeftToRightRuns(std::u16string_view text);

// The text with its left-to-right runs isolated:
//   "انضم alice إلى #test"  ->  "انضم ⁦alice⁩ إلى ⁦#test⁩"
//   "اكتب /join #test"       ->  "اكتب ⁦/join #test⁩"
//   "alice joined #test"     ->  unchanged (no right-to-left letter)
std::u16string IsolateLeftToRight(std::u16string_view text);

// Text shown whole in a right-to-left place (a tab caption, a label): right-to-left text gets
// its left-to-right runs isolated; text without right-to-left letters but with left-to-right
// ones is isolated whole, so "#test" reads "#test" and not "test#". Anything else: unchanged.
std::u16string IsolateForRightToLeft(std::u16string_view text);

// The same for the parsed elements of a line. A link keeps exactly its own text (it becomes a
// JOIN or an address to open), so an isolate at its edge goes into the element beside it, or
// into a plain element of its own.
void IsolateLeftToRight(std::vector<LineElement>& elements);

}  // namespace parlix::render
