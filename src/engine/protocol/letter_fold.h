// The small letter of a capital in the alphabets the client's languages write, for searches and
// mentions that ignore letter case.
#pragma once

namespace parlix::engine {

// Latin-1, Latin Extended-A, Greek (with tonos) and Cyrillic capitals become their small letters;
// every other character, ASCII included, stays as it is. Each fold stays below U+0800, so a
// character keeps its UTF-8 length and stays one UTF-16 unit.
char32_t FoldLetter(char32_t c);

}  // namespace parlix::engine
