// Which ranges of a typed line are words to spell-check.
#include "spell/spell_words.h"

#include <algorithm>
#include <array>
#include <string>

namespace parlix::spell {

namespace {

// Letters as far as spelling goes: ASCII letters and the letters, marks and syllables above
// Latin-1's symbols, without the blocks of punctuation, symbols, surrogates and private use. A
// dictionary judges the rest, so an exotic letter taken for a symbol only goes unchecked.
bool IsLetter(char16_t c)
{
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) return true;
    if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
    if (c >= 0x2000 && c <= 0x2BFF) return false;  // punctuation, symbols, arrows, shapes
    if (c >= 0x3000 && c <= 0x303F) return false;  // CJK punctuation
    if (c >= 0xD800 && c <= 0xF8FF) return false;  // surrogates (emoji) and private use
    if (c >= 0xFE00 && c <= 0xFE0F) return false;  // variation selectors
    if (c >= 0xFF00 && c <= 0xFF20) return false;  // full-width punctuation and digits
    return c != 0xFEFF;
}

// Longer runs are pasted codes or keys, and a dictionary's suggestions for them take long.
constexpr std::size_t kLongestWord = 48;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsApostrophe(char16_t c) { return c == u'\'' || c == u'\u2019'; }
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// Formatting codes that the input box may hold: bold, colour, reset, reverse, italics, underline,
// strike-through, monospace and hex colour.
bool IsFormatCode(char16_t c)
{
    return c == 0x02 || c == 0x03 || c == 0x04 || c == 0x0F || c == 0x11 || c == 0x16 || c == 0x1D ||
           c == 0x1E || c == 0x1F;
}

// The length of the formatting code at i, with the digits of a colour code ("\x0312,4"), so
// that they are not read as part of the next word.
std::size_t FormatCodeLength(std::u16string_view line, std::size_t i)
{
    if (line[i] != 0x03) return 1;
    std::size_t end = i + 1;
    for (int n = 0; n < 2 && end < line.size() && IsDigit(line[end]); ++n) ++end;
    if (end > i + 1 && end + 1 < line.size() && line[end] == u',' && IsDigit(line[end + 1])) {
        ++end;
        for (int n = 0; n < 2 && end < line.size() && IsDigit(line[end]); ++n) ++end;
    }
    return end - i;
}

// A text the user cannot have meant as words: an address of any kind or a channel.
bool IsNameLike(std::u16string_view chunk)
{
    if (chunk.find(u"://") != std::u16string_view::npos) return true;
    if (chunk.starts_with(u"www.")) return true;
    if (chunk.front() == u'#' || chunk.front() == u'&') return true;
    if (chunk.find(u'@') != std::u16string_view::npos) return true;  // mail address, user@host
    // A dot between two letters is a host or file name ("example.org", "notes.txt").
    for (std::size_t i = 1; i + 1 < chunk.size(); ++i) {
        if (chunk[i] == u'.' && IsLetter(chunk[i - 1]) && IsLetter(chunk[i + 1])) return true;
    }
    return false;
}

// Nicks are usually written as they are or addressed ("bob:", "@op,").
bool IsNickChunk(std::u16string_view chunk, const NickTest& isNick)
{
    if (!isNick) return false;
    if (isNick(chunk)) return true;
    std::u16string_view bare = chunk;
    while (!bare.empty() && (bare.front() == u'@' || bare.front() == u'+' || bare.front() == u'%')) bare.remove_prefix(1);
    while (!bare.empty() && std::u16string_view(u":,.!?;)'\"").find(bare.back()) != std::u16string_view::npos) {
        bare.remove_suffix(1);
    }
    return !bare.empty() && bare != chunk && isNick(bare);
}

// The words of one blank-free chunk at offset base: runs of letters joined by inner apostrophes
// and hyphens; a run that touches a digit is a code or an amount, not a word.
void AddWords(std::u16string_view chunk, std::size_t base, std::vector<WordRange>& words)
{
    std::size_t i = 0;
    while (i < chunk.size()) {
        if (!IsLetter(chunk[i]) && !IsDigit(chunk[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        bool digits = false;
        while (i < chunk.size()) {
            const char16_t c = chunk[i];
            const bool joiner = (IsApostrophe(c) || c == u'-') && i + 1 < chunk.size() && IsLetter(chunk[i + 1]) &&
                                i > start && IsLetter(chunk[i - 1]);
            if (IsDigit(c)) digits = true;
            else if (!IsLetter(c) && !(c >= 0x0300 && c <= 0x036F) && !joiner) break;
            ++i;
        }
        if (!digits && i - start > 1 && i - start <= kLongestWord) words.push_back({base + start, i - start});
    }
}

// Where the checked text of a command line starts, or npos when none of it is checked.
std::size_t CommandTextStart(std::u16string_view line)
{
    struct TextCommand {
        std::u16string_view word;
        int skipped;  // arguments before the text
    };
    // Channels among the arguments are left out by the word rules, so /part and /topic need no
    // skipping of their own.
    static constexpr std::array<TextCommand, 8> kTextCommands{{
        {u"me", 0}, {u"say", 0}, {u"away", 0}, {u"quit", 0}, {u"part", 0}, {u"topic", 0}, {u"msg", 1}, {u"notice", 1},
    }};
    std::size_t end = 1;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    std::u16string word(line.substr(1, end - 1));
    std::transform(word.begin(), word.end(), word.begin(),
                   [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; });
    const auto found = std::find_if(kTextCommands.begin(), kTextCommands.end(),
                                    [&](const TextCommand& command) { return command.word == word; });
    if (found == kTextCommands.end()) return std::u16string_view::npos;
    for (int n = 0; n < found->skipped; ++n) {
        while (end < line.size() && IsBlank(line[end])) ++end;
        while (end < line.size() && !IsBlank(line[end])) ++end;
    }
    return end;
}

}  // namespace

std::vector<WordRange> WordsToCheck(std::u16string_view line, const NickTest& isNick)
{
    std::vector<WordRange> words;
    std::size_t i = 0;
    if (line.starts_with(u'/')) {
        i = CommandTextStart(line);
        if (i == std::u16string_view::npos) return words;
    }
    while (i < line.size()) {
        if (IsBlank(line[i]) || IsFormatCode(line[i])) {
            i += IsFormatCode(line[i]) ? FormatCodeLength(line, i) : 1;
            continue;
        }
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i]) && !IsFormatCode(line[i])) ++i;
        const std::u16string_view chunk = line.substr(start, i - start);
        if (!IsNameLike(chunk) && !IsNickChunk(chunk, isNick)) AddWords(chunk, start, words);
    }
    return words;
}

}  // namespace parlix::spell
