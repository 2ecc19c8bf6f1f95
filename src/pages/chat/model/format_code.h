// The formatting buttons' codes and their insertion into the input text.
#pragma once

#include <string>
#include <string_view>

namespace parlix::pages {

// The codes the Bold, Italics, Underline and Color buttons insert.
enum class FormatCode : char16_t {
    Bold = 0x02,
    Italics = 0x16,
    Underline = 0x1F,
    Color = 0x03,
};

// The input box after an insertion: its text and where the caret goes.
struct InputEdit {
    std::u16string text;
    int caret = 0;
    bool operator==(const InputEdit&) const = default;
};

// Inserts code at caret (clamped to the text, and moved past a surrogate pair it would split)
// and puts the caret at the end of the new text: "ab|c" with Bold gives "ab\x02c", caret 4.
InputEdit InsertCode(std::u16string_view text, int caret, FormatCode code);

}  // namespace parlix::pages
