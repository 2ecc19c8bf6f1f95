// How offered names and addresses are shown: direction controls escaped, address kinds named.
#include "dcc/address_class.h"
#include "dcc/offered_name.h"

#include <gtest/gtest.h>

namespace parlix::dcc {
namespace {

// Checks what a user is shown about an offer before accepting it. Names go through ShownFileName,
// which replaces control and direction characters by their visible code. Addresses go through
// ClassifyAddress, and the resulting class then decides both NeedsConfirmation and
// AddressClassText. The tests are tables whose rows do not depend on each other.
TEST(ShownFileName, EscapesWhatCouldDisguiseTheName)
{
    // The code is written with four upper-case hex digits, so \x1b becomes <U+001B>. Right-to-left
    // letters stay, as they are part of real names. The joiner U+200D stays although its neighbour
    // U+200E is escaped, so a range must not start too low.
    const struct {
        const char* name;
        std::u16string_view offered;
        std::u16string_view shown;
    } cases[] = {
        {"plain", u"report.pdf", u"report.pdf"},
        {"right_to_left_override", u"photo\u202Egpj.exe", u"photo<U+202E>gpj.exe"},
        {"embeddings_and_pop", u"\u202A\u202B\u202C\u202D", u"<U+202A><U+202B><U+202C><U+202D>"},
        {"isolates", u"\u2066\u2067\u2068\u2069", u"<U+2066><U+2067><U+2068><U+2069>"},
        {"marks", u"\u200E\u200F\u061C", u"<U+200E><U+200F><U+061C>"},
        {"line_feed_and_escape", u"a\nb\x1b", u"a<U+000A>b<U+001B>"},
        {"c1_control", u"a\u0085", u"a<U+0085>"},
        {"right_to_left_letters_kept", u"\u05E9\u05DC\u05D5\u05DD.txt", u"\u05E9\u05DC\u05D5\u05DD.txt"},
        {"joiners_kept", u"a\u200Db", u"a\u200Db"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShownFileName(c.offered), c.shown);
    }
}

TEST(ClassifyAddress, NamesEveryRangeThatIsNotTheInternet)
{
    const struct {
        const char* address;
        AddressClass kind;
    } cases[] = {
        {"8.8.8.8", AddressClass::Public},
        {"192.169.0.1", AddressClass::Public},
        {"172.15.255.255", AddressClass::Public},
        {"172.32.0.0", AddressClass::Public},
        {"100.63.255.255", AddressClass::Public},
        {"223.255.255.255", AddressClass::Public},
        {"127.0.0.1", AddressClass::Loopback},
        {"127.255.255.254", AddressClass::Loopback},
        {"10.0.0.1", AddressClass::PrivateNetwork},
        {"172.16.0.1", AddressClass::PrivateNetwork},
        {"172.31.255.255", AddressClass::PrivateNetwork},
        {"192.168.1.1", AddressClass::PrivateNetwork},
        {"169.254.10.20", AddressClass::LinkLocal},
        {"100.64.0.1", AddressClass::SharedAddressSpace},
        {"100.127.255.255", AddressClass::SharedAddressSpace},
        {"0.0.0.0", AddressClass::Reserved},
        {"224.0.0.1", AddressClass::Reserved},
        {"255.255.255.255", AddressClass::Reserved},
        {"not an address", AddressClass::Reserved},
        {"2001:4860::8888", AddressClass::Public},
        {"::1", AddressClass::Loopback},
        {"::ffff:127.0.0.1", AddressClass::Loopback},
        {"::ffff:192.168.1.1", AddressClass::PrivateNetwork},
        {"::ffff:8.8.8.8", AddressClass::Public},
        {"fd12:3456::1", AddressClass::PrivateNetwork},
        {"fc00::1", AddressClass::PrivateNetwork},
        {"fe80::1", AddressClass::LinkLocal},
        {"::", AddressClass::Reserved},
        {"ff02::1", AddressClass::Reserved},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(ClassifyAddress(c.address), c.kind);
        EXPECT_EQ(NeedsConfirmation(c.kind), c.kind != AddressClass::Public);
        // Public is the one class without a text; the others need one to explain the question.
        EXPECT_EQ(AddressClassText(c.kind).empty(), c.kind == AddressClass::Public);
    }
}

}  // namespace
}  // namespace parlix::dcc
