// The XML parser with the round trip the settings file makes: parse the bytes, save the document
// to a file, load that file again. Whatever the first parse kept must come back unchanged: a save
// that the loader reads differently would change the user's settings at every start.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/temp_dir.h"
#include "xml/xml_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const parlix::test::TempDir folder;
    static const auto file = folder.File("document.xml");

    XMLK::XML first;
    (void)first.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string firstText = first.Serialize();
    if (first.Save(file) != XMLK::kXmlSuccess) {
        std::fprintf(stderr, "saving the parsed document failed\n");
        std::abort();
    }

    XMLK::XML second;
    const XMLK::XML_ERROR loaded = second.Load(file);
    const std::string secondText = second.Serialize();
    if (loaded != XMLK::kXmlSuccess || secondText != firstText) {
        std::fprintf(stderr, "round trip changed the document (load result %d)\n--- first\n%s\n--- second\n%s\n", loaded,
                     firstText.c_str(), secondText.c_str());
        std::abort();
    }
    return 0;
}
