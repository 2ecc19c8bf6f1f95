// The XML parser with the round trip the settings file makes: parse the bytes, save the document
// to a file, load that file again. Whatever the first parse kept must come back unchanged: a save
// that the loader reads differently would change the user's settings at every start. The one
// change allowed: a document declared "UTF-16" is written as UTF-16, which cannot hold bytes that
// are not UTF-8, so those come back as U+FFFD.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/temp_dir.h"
#include "xml/text_conversion.h"
#include "xml/xml_document.h"

namespace {

// The text with control bytes written as \xNN, so a report shows what a NUL or CR did.
std::string Printable(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 || c == '\n') {
            out += c;
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        out += escaped;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const parlix::test::TempDir folder;
    static const auto file = folder.File("document.xml");

    XMLK::XML first;
    (void)first.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    std::string firstText = first.Serialize();
    if (first.encoding.Value() == "UTF-16") firstText = XMLK::ToUtf8(XMLK::ToUtf16(firstText));
    if (first.Save(file) != XMLK::kXmlSuccess) {
        std::fprintf(stderr, "saving the parsed document failed\n");
        std::abort();
    }

    XMLK::XML second;
    const XMLK::XML_ERROR loaded = second.Load(file);
    const std::string secondText = second.Serialize();
    if (loaded != XMLK::kXmlSuccess || secondText != firstText) {
        std::fprintf(stderr, "round trip changed the document (load result %d)\n--- first\n%s\n--- second\n%s\n", loaded,
                     Printable(firstText).c_str(), Printable(secondText).c_str());
        std::abort();
    }
    return 0;
}
