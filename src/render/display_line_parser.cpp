// Turns one display line with formatting codes into styled text runs, channel links and rules.
#include "render/display_line_parser.h"

#include <algorithm>
#include <array>
#include <string>

#include "render/palette.h"
#include "render/url_spans.h"
#include "render/utf8_decode.h"

namespace parlix::render {
namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The bytes that do something; everything else is collected as text without a look.
constexpr std::array<bool, 256> kSpecial = [] {
    std::array<bool, 256> table{};
    for (char c : {'#', kCodeBold, kCodeColour, kCodeRule, kCodeItalic, kCodeUnderline, kCodeReverse, kCodeStrike,
                   kCodeMonospace}) {
        table[static_cast<unsigned char>(c)] = true;
    }
    return table;
}();

// One pass over one line. Pending text is normally the single byte range [m_segmentStart, pos);
// only a 0x15 that swallows the next byte without emitting splits it, and then the earlier
// bytes wait in m_held so the whole pending text is still decoded as one piece.
class LineParser {
public:
    LineParser(std::string_view bytes, int startItalic, bool dark) : m_bytes(bytes), m_dark(dark), m_urls(FindUrls(bytes))
    {
        m_style.italic = startItalic == 1;
        Recolour();
        m_out.reserve(4);  // most chat lines have up to four pieces: one allocation instead of three
    }

    std::vector<LineElement> Run()
    {
        std::size_t pos = NextSpecial(0);
        while (pos < m_bytes.size()) {
            pos = NextSpecial(Step(pos));
        }
        EmitPending(m_bytes.size());
        return std::move(m_out);
    }

private:
    // The next byte that does something: a special byte or the start of an address.
    std::size_t NextSpecial(std::size_t pos)
    {
        // An address that a channel token swallowed is not one any more.
        while (m_nextUrl < m_urls.size() && m_urls[m_nextUrl].start < pos) ++m_nextUrl;
        const std::size_t stop = m_nextUrl < m_urls.size() ? m_urls[m_nextUrl].start : m_bytes.size();
        while (pos < stop && !kSpecial[static_cast<unsigned char>(m_bytes[pos])]) {
            ++pos;
        }
        return pos;
    }

    // Handles the byte at pos and returns where to continue.
    std::size_t Step(std::size_t pos)
    {
        if (m_nextUrl < m_urls.size() && m_urls[m_nextUrl].start == pos) return UrlToken(m_urls[m_nextUrl++]);
        switch (m_bytes[pos]) {
        case '#':
            return ChannelToken(pos);
        case kCodeBold:
            EmitPending(pos);
            m_style.weight = m_style.weight > 600 ? kWeightThin : kWeightBold;
            return Resume(pos + 1);
        case kCodeColour:
            EmitPending(pos);
            return ColourCode(pos + 1);
        case kCodeRule:
            return RuleCode(pos);
        case kCodeItalic:
            EmitPending(pos);
            m_style.italic = !m_style.italic;
            return Resume(pos + 1);
        case kCodeUnderline:
            EmitPending(pos);
            m_style.underline = !m_style.underline;
            return Resume(pos + 1);
        case kCodeStrike:
            EmitPending(pos);
            m_style.strike = !m_style.strike;
            return Resume(pos + 1);
        case kCodeMonospace:
            EmitPending(pos);
            m_style.monospace = !m_style.monospace;
            return Resume(pos + 1);
        case kCodeReverse:
            EmitPending(pos);
            m_reverse = !m_reverse;
            Recolour();
            return Resume(pos + 1);
        default:
            return pos + 1;
        }
    }

    std::size_t Resume(std::size_t pos)
    {
        m_segmentStart = pos;
        return pos;
    }

    // "#chan rest": the token runs to the next blank or control byte, with no length limit. No
    // channel name holds a control byte, while senders often close a style right after a name
    // ("\x02#chan\x02 is"); a line break also ends a link, which must not reach into the next
    // drawn line of a message of the day.
    std::size_t ChannelToken(std::size_t pos)
    {
        EmitPending(pos);
        std::size_t end = pos + 1;
        while (end < m_bytes.size() && static_cast<unsigned char>(m_bytes[end]) > 0x20) ++end;
        LineElement link{LineElementKind::ChannelLink, {{}, m_style}};
        link.run.style.colour = LinkColour(m_dark);
        AppendUtf8AsUtf16(m_bytes.substr(pos, end - pos), link.run.text);
        m_out.push_back(std::move(link));
        return Resume(end);
    }

    // An address holds no control byte, so its style is the one in force where it starts; a '#'
    // inside it is part of the address, never a channel.
    std::size_t UrlToken(const UrlSpan& span)
    {
        EmitPending(span.start);
        LineElement link{LineElementKind::UrlLink, {{}, m_style}};
        link.run.style.colour = LinkColour(m_dark);
        AppendUtf8AsUtf16(m_bytes.substr(span.start, span.end - span.start), link.run.text);
        m_out.push_back(std::move(link));
        return Resume(span.end);
    }

    // After 0x03: the colour number is the value of all the digits that follow, but only two of
    // them are consumed, so "\x03123" selects colour 123 (black) and leaves "3" as text. Then an
    // optional comma and a background number, consumed the same way.
    // A 0x03 without digits is how senders end a coloured stretch ("\x0304red\x03 plain"), so it
    // restores the line's default colours; palette entry 0 (white) would hide the rest of the
    // text on a light background.
    std::size_t ColourCode(std::size_t pos)
    {
        const bool hasNumber = pos < m_bytes.size() && IsDigit(m_bytes[pos]);
        m_foreground = hasNumber ? NumberAt(pos) : kNoColour;
        if (!hasNumber) m_background = kNoColour;
        pos = SkipDigits(pos);
        if (pos < m_bytes.size() && m_bytes[pos] == ',') {
            if (hasNumber && pos + 1 < m_bytes.size() && IsDigit(m_bytes[pos + 1])) m_background = NumberAt(pos + 1);
            pos = SkipDigits(pos + 1);
        }
        Recolour();
        return Resume(pos);
    }

    // The colours of the style from the colour numbers and the reverse toggle. Text on the chat
    // area's background is drawn readable there; on a background of the sender's choice the
    // sender's exact colours are kept, since they were picked to go together.
    void Recolour()
    {
        const bool hasBackground = m_background >= 0 && m_background < kPaletteSize;
        const std::optional<Colour> back =
            hasBackground ? std::optional(PaletteColour(m_background, m_dark)) : std::nullopt;
        Colour front = DefaultTextColour(m_dark);
        if (m_foreground != kNoColour) {
            // Above 15 both give the out-of-palette colour.
            front = hasBackground || m_reverse ? PaletteColour(m_foreground, m_dark)
                                               : ReadablePaletteColour(m_foreground, m_dark);
        }
        if (m_reverse) {
            m_style.colour = back.value_or(ChatBackground(m_dark));
            m_style.background = front;
        } else {
            m_style.colour = front;
            m_style.background = back;
        }
    }

    // Value of the digit run at pos, held at 100 once it is past any palette index so that a
    // long run of digits cannot overflow.
    int NumberAt(std::size_t pos) const
    {
        int number = 0;
        for (; pos < m_bytes.size() && IsDigit(m_bytes[pos]); ++pos) {
            number = std::min(number * 10 + (m_bytes[pos] - '0'), 100);
        }
        return number;
    }

    std::size_t SkipDigits(std::size_t pos) const
    {
        for (int digits = 0; digits < 2 && pos < m_bytes.size() && IsDigit(m_bytes[pos]); ++digits) {
            ++pos;
        }
        return pos;
    }

    std::size_t RuleCode(std::size_t pos)
    {
        if (pos + 1 >= m_bytes.size()) {
            EmitPending(pos);  // a trailing 0x15 is dropped
            return Resume(pos + 1);
        }
        const char next = m_bytes[pos + 1];
        if (next == kCodeBold) {
            EmitPending(pos);
            m_out.push_back(LineElement{LineElementKind::Rule, {}});
            return Resume(pos + 1);  // the 0x02 is read next as a bold code
        }
        if (next == kCodeColour) {
            EmitPending(pos);
            return Resume(pos + 2);
        }
        // The byte after 0x15 vanishes without ending the pending text.
        m_held.append(m_bytes.substr(m_segmentStart, pos - m_segmentStart));
        return Resume(pos + 2);
    }

    void EmitPending(std::size_t pos)
    {
        const std::string_view segment = m_bytes.substr(m_segmentStart, pos - m_segmentStart);
        if (segment.empty() && m_held.empty()) {
            return;
        }
        LineElement run{LineElementKind::Text, {{}, m_style}};
        if (m_held.empty()) {
            AppendUtf8AsUtf16(segment, run.run.text);
        } else {
            m_held.append(segment);
            AppendUtf8AsUtf16(m_held, run.run.text);
            m_held.clear();
        }
        m_out.push_back(std::move(run));
    }

    static constexpr int kNoColour = -1;

    std::string_view m_bytes;
    bool m_dark;
    TextStyle m_style;
    int m_foreground = kNoColour;  // colour numbers in force, kNoColour for the theme's own
    int m_background = kNoColour;
    bool m_reverse = false;
    std::size_t m_segmentStart = 0;
    std::string m_held;
    std::vector<LineElement> m_out;
    std::vector<UrlSpan> m_urls;
    std::size_t m_nextUrl = 0;
};

}  // namespace

std::vector<LineElement> ParseDisplayLine(std::string_view bytes, int startItalic, bool dark)
{
    return LineParser(bytes, startItalic, dark).Run();
}

}  // namespace parlix::render
