// Finding addresses in display lines, and how addresses and channel names become links.
#include "render/url_spans.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/display_line_parser.h"

namespace parlix::render {
namespace {

// An empty list means that the line must give no address at all, not that the result goes
// unchecked.
struct UrlCase {
    const char* name;
    std::string line;
    std::vector<std::string> found;  // the addresses as drawn, in order
};

// Cuts each span out of the line itself. Offsets count bytes of the UTF-8 line and end is one past
// the last byte, so a span that split a letter of "bücher" would show up as a wrong string.
std::vector<std::string> Found(const std::string& line)
{
    std::vector<std::string> found;
    for (const UrlSpan& span : FindUrls(line)) found.push_back(line.substr(span.start, span.end - span.start));
    return found;
}

TEST(FindUrls, FindsTheAddressesAsAReaderSeesThem)
{
    const UrlCase cases[] = {
        {"plain_http", "go to http://a.example/x now", {"http://a.example/x"}},
        {"https_with_fragment", "https://a.example/page#notes", {"https://a.example/page#notes"}},
        {"every_scheme", "ftp://f.example irc://i.example/#c ircs://s.example:6697 mailto:me@m.example",
         {"ftp://f.example", "irc://i.example/#c", "ircs://s.example:6697", "mailto:me@m.example"}},
        {"scheme_letter_case", "HTTPS://A.EXAMPLE/", {"HTTPS://A.EXAMPLE/"}},
        {"trailing_full_stop", "read https://a.example/doc.", {"https://a.example/doc"}},
        {"trailing_punctuation_run", "really? https://a.example/q?x=1!?", {"https://a.example/q?x=1"}},
        {"wrapped_in_parentheses", "(see https://a.example/x)", {"https://a.example/x"}},
        {"parentheses_it_opened", "https://w.example/wiki/A_(b)", {"https://w.example/wiki/A_(b)"}},
        {"both_kinds_of_parentheses", "(https://w.example/wiki/A_(b))", {"https://w.example/wiki/A_(b)"}},
        {"angle_brackets_and_quotes", "<https://a.example/x> \"http://b.example\"",
         {"https://a.example/x", "http://b.example"}},
        {"idn_host", "über https://bücher.example/straße ok", {"https://bücher.example/straße"}},
        {"bare_www", "at www.example.org, then", {"www.example.org"}},
        {"www_inside_an_address_once", "http://www.example.org", {"http://www.example.org"}},
        {"after_a_colour_code", "\x03" "04https://c.example\x03 x", {"https://c.example"}},
        {"ends_at_a_format_code", "\x02https://b.example\x02 bold", {"https://b.example"}},
        {"two_addresses", "http://a.example http://b.example", {"http://a.example", "http://b.example"}},
        {"scheme_inside_a_word_is_none", "xhttp://a.example 4http://b.example", {}},
        {"scheme_without_body_is_none", "http:// and mailto: and www.", {}},
        {"unknown_scheme_is_none", "gopher://g.example file:///etc/passwd javascript:alert(1)", {}},
        {"www_in_a_word_is_none", "awww.example wwwx.example", {}},
        {"no_colon_no_dot", "just words here", {}},
    };
    for (const UrlCase& c : cases) {
        EXPECT_EQ(Found(c.line), c.found) << c.name;
    }
}

// Only a bare www host gets a scheme put in front. The test for www ignores letter case, yet the
// text itself is kept as typed, and an address that already has a scheme comes back unchanged.
TEST(UrlTarget, AHostWithoutSchemeOpensOverHttp)
{
    EXPECT_EQ(UrlTarget(u"www.example.org/a"), u"http://www.example.org/a");
    EXPECT_EQ(UrlTarget(u"WWW.example.org"), u"http://WWW.example.org");
    EXPECT_EQ(UrlTarget(u"https://a.example"), u"https://a.example");
    EXPECT_EQ(UrlTarget(u"mailto:me@m.example"), u"mailto:me@m.example");
}

// Kind and text are compared together, so an address drawn whole but as a channel link still
// fails.
struct LinkKindCase {
    const char* name;
    std::string line;
    std::vector<std::pair<LineElementKind, std::u16string>> links;
};

// The parser draws addresses and channels as links of their own kinds; a '#' inside an address
// is part of it.
TEST(ParseDisplayLine, AddressesAndChannelsAreLinksOfTheirOwn)
{
    using K = LineElementKind;
    const LinkKindCase cases[] = {
        {"fragment_is_no_channel", "see https://a.example/p#notes", {{K::UrlLink, u"https://a.example/p#notes"}}},
        {"channel_after_address", "http://a.example #chan", {{K::UrlLink, u"http://a.example"}, {K::ChannelLink, u"#chan"}}},
        {"channel_before_address", "#chan www.a.example", {{K::ChannelLink, u"#chan"}, {K::UrlLink, u"www.a.example"}}},
        {"irc_address_with_channel", "irc://i.example/#c", {{K::UrlLink, u"irc://i.example/#c"}}},
        {"channel_token_keeps_what_it_swallows", "#a,http://x.example", {{K::ChannelLink, u"#a,http://x.example"}}},
    };
    for (const LinkKindCase& c : cases) {
        std::vector<std::pair<LineElementKind, std::u16string>> links;
        for (const LineElement& element : ParseDisplayLine(c.line, 0, false)) {
            // Plain text elements are passed over, so the test fixes the order, kind and text of
            // the links and leaves open how the rest of the line is cut up.
            if (element.kind == K::UrlLink || element.kind == K::ChannelLink) links.emplace_back(element.kind, element.run.text);
        }
        EXPECT_EQ(links, c.links) << c.name;
    }
}

}  // namespace
}  // namespace parlix::render
