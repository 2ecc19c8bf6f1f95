// How an offered file name is shown: the characters that could disguise it made visible.
#pragma once

#include <string>
#include <string_view>

namespace parlix::dcc {

// The explicit direction controls: embeddings and overrides U+202A-202E, isolates U+2066-2069,
// the marks U+200E, U+200F and U+061C. In a file name they only serve to make it read
// differently from what it is ("photo\u202Egpj.exe" shows as "photoexe.jpg").
bool IsBidiControl(char16_t c);

// The name for the files list: every direction control and every control character written as
// "<U+XXXX>", so "photo\u202Egpj.exe" shows as "photo<U+202E>gpj.exe" and a line feed cannot
// break the entry. Everything else is unchanged.
std::u16string ShownFileName(std::u16string_view offered);

}  // namespace parlix::dcc
