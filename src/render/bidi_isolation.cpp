// Left-to-right words kept whole inside right-to-left text.
#include "render/bidi_isolation.h"

#include <algorithm>

namespace parlix::render {

namespace {

bool IsRightToLeft(char16_t c)
{
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// Explicit embeddings, overrides, isolates and marks: a word holding one was already given a
// direction by whoever wrote it.
bool IsDirectionalControl(char16_t c)
{
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// A letter that Unicode gives the left-to-right direction, close enough for the words of a
// chat line: Latin, Greek, Cyrillic and the other scripts outside the right-to-left blocks,
// leaving out digits, punctuation and symbols, which take the direction of their neighbours.
bool IsLeftToRightLetter(char16_t c)
{
    if (c < 0x80) return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    if (c < 0x00C0 || c == 0x00D7 || c == 0x00F7) return false;
    if (IsRightToLeft(c)) return false;
    if (c >= 0x2000 && c <= 0x2BFF) return false;  // punctuation, arrows, symbols
    return !(c >= 0x3000 && c <= 0x303F) && !(c >= 0xD800 && c <= 0xDFFF) && !(c >= 0xFE00 && c <= 0xFE0F);
}

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == 0x2028 || c == 0x00A0 || c < 0x20;
}

bool IsSentenceMark(char16_t c)
{
    return c == u'.' || c == u',' || c == u';' || c == u':' || c == u'!' || c == u'?' || c == 0x060C ||
           c == 0x061B || c == 0x061F;
}

enum class WordKind { LeftToRight, RightToLeft, Neutral };

struct Word {
    std::size_t start;
    std::size_t end;   // where it ends in the text
    std::size_t kept;  // without the sentence marks that end it
    WordKind kind;
};

Word ReadWord(std::u16string_view text, std::size_t start)
{
    std::size_t end = start;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    std::size_t kept = end;
    while (kept > start && IsSentenceMark(text[kept - 1])) --kept;
    const std::u16string_view word = text.substr(start, kept - start);
    const bool other = std::any_of(word.begin(), word.end(), [](char16_t c) { return IsRightToLeft(c) || IsDirectionalControl(c); });
    const bool left = std::any_of(word.begin(), word.end(), IsLeftToRightLetter);
    return Word{start, end, kept, other ? WordKind::RightToLeft : left ? WordKind::LeftToRight : WordKind::Neutral};
}

}  // namespace

bool HasRightToLeft(std::u16string_view text)
{
    return std::any_of(text.begin(), text.end(), IsRightToLeft);
}

std::vector<IsolateMark> LeftToRightRuns(std::u16string_view text)
{
    std::vector<IsolateMark> marks;
    if (!HasRightToLeft(text)) return marks;
    // A run starts at a left-to-right word and ends with the last one before a right-to-left
    // word: the digits, dashes and marks between them are part of it ("(Ping timeout: 240
    // seconds)" stays one phrase), the sentence marks after it are not.
    bool open = false;
    std::size_t runEnd = 0;  // the end of the open run's last left-to-right word
    const auto close = [&] {
        if (open) marks.push_back({runEnd, kPopDirectionalIsolate});
        open = false;
    };
    for (std::size_t i = 0; i < text.size();) {
        if (IsBlank(text[i])) {
            ++i;
            continue;
        }
        const Word word = ReadWord(text, i);
        if (word.kind == WordKind::RightToLeft) {
            close();
        } else if (word.kind == WordKind::LeftToRight) {
            if (!open) marks.push_back({word.start, kLeftToRightIsolate});
            open = true;
            runEnd = word.kept;
        }
        i = word.end;
    }
    close();
    return marks;
}

std::u16string IsolateLeftToRight(std::u16string_view text)
{
    const std::vector<IsolateMark> marks = LeftToRightRuns(text);
    std::u16string out;
    out.reserve(text.size() + marks.size());
    std::size_t from = 0;
    for (const IsolateMark& m : marks) {
        out.append(text.substr(from, m.position - from));
        out.push_back(m.mark);
        from = m.position;
    }
    out.append(text.substr(from));
    return out;
}

std::u16string IsolateForRightToLeft(std::u16string_view text)
{
    if (HasRightToLeft(text)) return IsolateLeftToRight(text);
    if (std::none_of(text.begin(), text.end(), IsLeftToRightLetter) ||
        std::any_of(text.begin(), text.end(), IsDirectionalControl)) {
        return std::u16string(text);
    }
    std::u16string out;
    out.reserve(text.size() + 2);
    out.push_back(kLeftToRightIsolate);
    out.append(text);
    out.push_back(kPopDirectionalIsolate);
    return out;
}

void IsolateLeftToRight(std::vector<LineElement>& elements)
{
    // Nearly every line has no right-to-left letter: it costs one look at each element.
    if (std::none_of(elements.begin(), elements.end(), [](const LineElement& e) { return HasRightToLeft(e.run.text); })) {
        return;
    }
    std::u16string whole;
    for (const LineElement& e : elements) whole.append(e.run.text);
    const std::vector<IsolateMark> marks = LeftToRightRuns(whole);
    if (marks.empty()) return;
    // An opening mark goes with the character after it, a closing one with the character before.
    struct Placed {
        std::size_t offset;
        char16_t mark;
    };
    std::vector<std::vector<Placed>> inside(elements.size());
    std::vector<std::vector<char16_t>> before(elements.size() + 1);  // plain elements before e
    std::size_t e = 0;
    std::size_t at = 0;  // where element e starts in whole
    for (const IsolateMark& m : marks) {
        const bool opens = m.mark == kLeftToRightIsolate;
        // The element that holds the character the mark goes with.
        while (e < elements.size() && at + elements[e].run.text.size() + (opens ? 0 : 1) <= m.position) {
            at += elements[e].run.text.size();
            ++e;
        }
        const bool link = e < elements.size() && (elements[e].kind != LineElementKind::Text ||
                                                  elements[e].run.text.empty());
        if (e == elements.size() || link) {
            before[e + (!opens && e < elements.size() ? 1 : 0)].push_back(m.mark);
        } else {
            inside[e].push_back({m.position - at, m.mark});
        }
    }
    std::vector<LineElement> out;
    out.reserve(elements.size() + marks.size());
    const auto plain = [&out](char16_t c) {
        LineElement mark;
        mark.run.text.push_back(c);
        out.push_back(std::move(mark));
    };
    for (std::size_t i = 0; i <= elements.size(); ++i) {
        for (const char16_t c : before[i]) plain(c);
        if (i == elements.size()) break;
        std::u16string& text = elements[i].run.text;
        for (auto m = inside[i].rbegin(); m != inside[i].rend(); ++m) text.insert(m->offset, 1, m->mark);
        out.push_back(std::move(elements[i]));
    }
    elements = std::move(out);
}

}  // namespace parlix::render
