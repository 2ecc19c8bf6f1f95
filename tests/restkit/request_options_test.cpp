// The URL, header lines and time-outs a POST is built from.
#include "restkit/request_options.h"

#include <gtest/gtest.h>

namespace parlix::restkit::detail {
namespace {

// One row for BuildUrl: four inputs and the URL they must give. The name becomes part of the
// test's name, so it may hold only letters, digits and underscores and must be unique in the
// suite.
struct UrlCase {
    const char* name;
    bool secure;
    std::string host;
    std::uint16_t port;
    std::string path;
    std::string url;  // empty: refused
};

class BuildUrlTest : public testing::TestWithParam<UrlCase> {};

TEST_P(BuildUrlTest, MakesTheAddressOrRefusesIt)
{
    const UrlCase& c = GetParam();
    // A refusal is an empty string, so one comparison covers both the accepted and the refused
    // rows.
    EXPECT_EQ(BuildUrl(c.secure, c.host, c.port, c.path), c.url);
}

// Port 0 becomes 443 or 80 by the scheme, and the port is written out even when it is the default.
// In the path, blanks, control characters and "#" are escaped with lower-case hex while ":" stays,
// so "/a b\r\nX: y" gives "/a%20b%0d%0aX:%20y" and cannot start a new header line. A host gets no
// such repair: one with "/", "@" or a blank is refused.
INSTANTIATE_TEST_SUITE_P(
    Urls, BuildUrlTest,
    testing::Values(
        UrlCase{"SecureDefaultPort", true, "api.example", 0, "/v1/messages", "https://api.example:443/v1/messages"},
        UrlCase{"PlainDefaultPort", false, "api.example", 0, "/v1", "http://api.example:80/v1"},
        UrlCase{"PortKept", false, "127.0.0.1", 8080, "/x", "http://127.0.0.1:8080/x"},
        UrlCase{"Ipv6InBrackets", false, "::1", 8080, "/x", "http://[::1]:8080/x"},
        UrlCase{"ColonInPath", true, "h.example", 0, "/v1beta/models/m:generateContent",
                "https://h.example:443/v1beta/models/m:generateContent"},
        UrlCase{"BlankAndControlsEscaped", false, "h.example", 80, "/a b\r\nX: y", "http://h.example:80/a%20b%0d%0aX:%20y"},
        UrlCase{"FragmentMarkEscaped", false, "h.example", 80, "/a#b", "http://h.example:80/a%23b"},
        UrlCase{"MissingSlashAdded", false, "h.example", 80, "v1", "http://h.example:80/v1"},
        UrlCase{"EmptyPathIsRoot", false, "h.example", 80, "", "http://h.example:80/"},
        UrlCase{"HostWithPathRefused", false, "evil.example/x", 80, "/", ""},
        UrlCase{"HostWithUserRefused", false, "me@evil.example", 80, "/", ""},
        UrlCase{"HostWithBlankRefused", false, "a b", 80, "/", ""},
        UrlCase{"EmptyHostRefused", false, "", 80, "/", ""}),
    [](const testing::TestParamInfo<UrlCase>& info) { return info.param.name; });

using Lines = std::vector<std::string>;

// One row for HeaderLines: the caller's UTF-16 headers and the UTF-8 lines they must become, in
// order.
struct HeaderCase {
    const char* name;
    std::vector<std::u16string> headers;
    std::optional<Lines> lines;  // nothing: the request is refused
};

class HeaderLinesTest : public testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderLinesTest, KeepsOrderDropsWhatCannotBeSentAndRefusesInjectedLines)
{
    // Both sides are optionals, so a refused request differs from one that merely has no lines.
    EXPECT_EQ(HeaderLines(GetParam().headers), GetParam().lines);
}

// One line end at the end of a header is dropped, but a second one, or a CR, LF or NUL inside,
// refuses the whole list rather than that header alone. Names compare without regard to case, and
// a later header takes the earlier one's place. A bare "Expect:" is added unless the caller sends
// Expect, and a bare "Content-Type:" likewise. The NUL row gives its length of 20 (12 + 1 + 7),
// since the literal would otherwise end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Headers, HeaderLinesTest,
    testing::Values(
        HeaderCase{"InOrderEmptySkipped",
                   {u"Content-Type: application/json", u"", u"x-api-key: k", u"Connection: close"},
                   Lines{"Content-Type: application/json", "x-api-key: k", "Connection: close", "Expect:"}},
        HeaderCase{"NoContentTypeSuppressesTheFormDefault", {u"A: 1"}, Lines{"A: 1", "Expect:", "Content-Type:"}},
        HeaderCase{"LaterSameNameReplacesInPlace",
                   {u"Content-Type: text/plain", u"A: 1", u"content-type: application/json"},
                   Lines{"content-type: application/json", "A: 1", "Expect:"}},
        HeaderCase{"LineEndAtTheEndDropped",
                   {u"A: 1\r\n", u"B: 2\n", u"Content-Type: x"},
                   Lines{"A: 1", "B: 2", "Content-Type: x", "Expect:"}},
        HeaderCase{"HeaderInjectedThroughAValueRefused", {u"x-api-key: k\r\nHost: evil.example", u"A: 1"},
                   std::nullopt},
        HeaderCase{"LoneLineFeedInsideRefused", {u"Authorization: Bearer k\nX-Forwarded-For: 1.2.3.4"}, std::nullopt},
        HeaderCase{"LoneCarriageReturnInsideRefused", {u"x-api-key: k\rHost: evil.example"}, std::nullopt},
        HeaderCase{"TwoLineEndsAtTheEndRefused", {u"x-api-key: k\r\n\r\n"}, std::nullopt},
        HeaderCase{"NulRefused", {std::u16string(u"x-api-key: k\0Host: e", 20)}, std::nullopt},
        HeaderCase{"LineWithoutColonSkipped", {u"Content-Type: x", u"garbage", u": no name"},
                   Lines{"Content-Type: x", "Expect:"}},
        HeaderCase{"CallersExpectKept", {u"Expect: 100-continue", u"Content-Type: x"},
                   Lines{"Expect: 100-continue", "Content-Type: x"}},
        HeaderCase{"NonAsciiAsUtf8", {u"X-Name: \u00e9", u"Content-Type: x"},
                   Lines{"X-Name: \xc3\xa9", "Content-Type: x", "Expect:"}}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return info.param.name; });

// A provider that only streams (its body is not one memory block).
class StreamOnly : public data_provider {
public:
    // Only the size varies between the providers in this test. They go to LimitsFor and no
    // transfer is run, so read may return 0 even when the size is 5000.
    explicit StreamOnly(std::uint64_t size) : m_size(size) {}
    std::uint64_t size() const override { return m_size; }
    std::size_t read(char*, std::size_t) override { return 0; }
    bool has_memory() const override { return false; }
    std::pair<std::uint64_t, const char*> memory() const override { return {0, nullptr}; }

private:
    std::uint64_t m_size;
};

TEST(TransferLimits, OnlyABodySentInOnePieceGetsTheTenMinuteBounds)
{
    const char body[] = "{}";
    // The length is given as 2 because the array also holds the terminating zero.
    memory_data_provider inMemory(body, 2);
    StreamOnly streamed(5000);
    // An empty body has nothing to stream, so it is expected to get the same bounds as one in
    // memory.
    StreamOnly empty(0);
    // The 600 seconds are the ten minutes of the test's name.
    const TransferLimits tenMinutes{.connectTimeout = 600, .lowSpeedLimit = 1, .lowSpeedTime = 600};
    EXPECT_EQ(LimitsFor(inMemory), tenMinutes);
    EXPECT_EQ(LimitsFor(empty), tenMinutes);
    EXPECT_EQ(LimitsFor(streamed), TransferLimits{});
}

}  // namespace
}  // namespace parlix::restkit::detail
