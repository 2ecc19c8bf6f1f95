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

// A button's code applied to the input: with a selection [start, end) the selected text is put
// between open and close ("a[bc]d" with Bold gives "a\x02" "bc\x02" "d"), the caret after close;
// without one (start == end) open is inserted at the caret as InsertCode does, the caret at the
// end of the text.
InputEdit ApplyFormat(std::u16string_view text, int start, int end, std::u16string_view open,
                      std::u16string_view close);

// The colour code of palette entries: "\x03" "04" for text colour 4, "\x03" "04,08" with a
// background. Two digits always, so a digit typed after it is not read as part of the number.
std::u16string ColourCode(int foreground, int background = -1);

}  // namespace parlix::pages
