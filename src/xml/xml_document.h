// An XML document: declaration, document type, top-level comments and one root element; loads,
// parses, writes and saves the whole file.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xml/xml_content.h"
#include "xml/xml_element.h"
#include "xml/xml_error.h"

namespace XMLK {

// Not thread-safe: one thread at a time uses a document and its nodes.
class XML {
public:
    XML();
    XML(const XML&) = delete;
    XML& operator=(const XML&) = delete;

    // Resets to the defaults, remembers path, and parses the file when it can be read (a
    // missing or unreadable file leaves the empty default document and gives 0; callers that
    // must tell these apart read the file with ReadWholeFile and use ParseFileBytes).
    XML_ERROR Load(const std::filesystem::path& path);
    // Parses the bytes of a whole file: a leading EF BB BF is skipped; FF FE or FE FF mark UTF-16
    // text, which is converted to UTF-8 first.
    XML_ERROR ParseFileBytes(std::string_view bytes);
    // Resets to the defaults (the file name stays) and parses UTF-8 text. Parsing stops at the
    // first error and keeps whatever was built up to there. Text that ends before its elements
    // do gives kXmlUnfinished, text without any element kXmlNoElement; what was built stays.
    // Attribute values and element text are read as a save writes them (see DecodeText).
    XML_ERROR Parse(std::string_view text);
    XML_ERROR Parse(const char* bytes, std::size_t length) { return Parse(std::string_view(bytes, length)); }

    // The whole document in its fixed layout, always well-formed: see xml_element.h for how
    // text and names that XML cannot hold are written. The declaration names the encoding the
    // save uses, and a document type that would not read back as written is left out.
    std::string Serialize() const;
    // Writes the document behind a byte-order mark (UTF-16 LE when the declared encoding is
    // exactly "UTF-16", else UTF-8) to the file it was loaded from, or to path. The old file is
    // replaced only once the new one is completely on disk. 0 on success, -3 on any failure
    // (errno then tells why).
    XML_ERROR Save() const;
    XML_ERROR Save(const std::filesystem::path& path) const;

    // Empties the root (named "e" again) and the document comments and restores the declaration.
    void Clear();

    std::string fileName;  // UTF-8
    XMLVariable version{"version", "1.0"};
    XMLVariable encoding{"encoding", "UTF-8"};
    XMLVariable standalone{"standalone", "yes"};
    XMLDocType docType;
    std::vector<std::shared_ptr<XMLComment>> comments;
    XMLElement root;
};

}  // namespace XMLK
