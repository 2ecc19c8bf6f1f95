// Loading, serialising and saving a whole XML document.
#include "xml/xml_document.h"

#include "xml/read_file.h"
#include "xml/replace_file.h"
#include "xml/text_conversion.h"
#include "xml/well_formed.h"
#include "xml/xml_parser.h"

namespace XMLK {

namespace {

// Moves a document between file bytes and the node tree. Loading strips the byte-order mark,
// brings the text to UTF-8 and hands it to the parser, which fills this object; saving builds the
// whole UTF-8 text first and converts it last. The encoding variable decides both the declared
// encoding and the bytes written, so the two agree.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";
constexpr std::size_t kSerializeReserve = 100000;
constexpr std::string_view kUtf16Encoding = "UTF-16";

// The comparison is exact: "utf-16" in lower case is saved, and declared, as UTF-8.
bool WritesUtf16(const XMLVariable& encoding) { return encoding.Value() == kUtf16Encoding; }

// The declaration as XML allows it: a version "1." and digits, the encoding the save really
// uses, and a standalone of "yes" or "no". Values outside that are written as the defaults.
std::string Declaration(const XML& doc)
{
    const std::string& version = doc.version.Value();
    // The size check demands a digit after the dot: "1." falls back to "1.0", while "1.1" is kept.
    const bool versionOk = version.size() > 2 && version.starts_with("1.") &&
                           version.find_first_not_of("0123456789", 2) == std::string::npos;
    const std::string& standalone = doc.standalone.Value();
    const bool standaloneOk = standalone == "yes" || standalone == "no";
    return "<?xml version=\"" + (versionOk ? version : std::string("1.0")) + "\" encoding=\"" +
           std::string(WritesUtf16(doc.encoding) ? kUtf16Encoding : "UTF-8") + "\" standalone=\"" +
           (standaloneOk ? standalone : std::string("yes")) + "\" ?>\r\n";
}

}  // namespace

XML::XML() : root("e") {}

// docType and fileName are left alone, so Load and Parse clear the document type themselves.
void XML::Clear()
{
    root.ClearNodes();
    root.name.assign(1, 'e');
    comments.clear();
    version.SetValue("1.0");
    encoding.SetValue("UTF-8");
    standalone.SetValue("yes");
}

XML_ERROR XML::Load(const std::filesystem::path& path)
{
    // Set before the read, so a later Save() targets this path even when the file could not be
    // read.
    fileName = path.string();
    Clear();
    docType.text.clear();
    const FileContents file = ReadWholeFile(path);
    if (file.status != FileContents::Status::Read) return kXmlSuccess;
    return ParseFileBytes(file.bytes);
}

XML_ERROR XML::ParseFileBytes(std::string_view bytes)
{
    // The converted string is a temporary that lives until Parse returns, so the view passed on
    // stays valid. Without a mark the bytes are taken as UTF-8.
    if (bytes.starts_with(kUtf16LeBom)) return Parse(Utf16BytesToUtf8(bytes.substr(2), false));
    if (bytes.starts_with(kUtf16BeBom)) return Parse(Utf16BytesToUtf8(bytes.substr(2), true));
    if (bytes.starts_with(kUtf8Bom)) return Parse(bytes.substr(3));
    return Parse(bytes);
}

XML_ERROR XML::Parse(std::string_view text)
{
    Clear();
    docType.text.clear();
    return ParseInto(text, *this);
}

std::string XML::Serialize() const
{
    std::string out;
    out.reserve(kSerializeReserve);
    out += Declaration(*this);
    // The check has to come first because XMLDocType writes its text unrepaired.
    if (IsWritableDocType(docType.text)) out += docType.Serialize() + "\r\n";
    for (const auto& comment : comments) {
        if (comment) out += comment->Serialize() + "\r\n";
    }
    root.Serialize(out, 0);
    return out;
}

XML_ERROR XML::Save() const
{
    // A document without a file name has no target, so this fails before anything is serialised.
    if (fileName.empty()) return kXmlAssignOrWrite;
    return Save(std::filesystem::path(fileName));
}

XML_ERROR XML::Save(const std::filesystem::path& path) const
{
    const std::string text = Serialize();
    std::string bytes;
    if (WritesUtf16(encoding)) {
        bytes = std::string(kUtf16LeBom) + Utf8ToUtf16LeBytes(text);
    } else {
        bytes.reserve(text.size() + kUtf8Bom.size());
        bytes = std::string(kUtf8Bom) + text;
    }
    // The mark and text are joined in memory beforehand, so the replacement receives the complete
    // contents in one call.
    return ReplaceFileContents(path, bytes) ? kXmlSuccess : kXmlAssignOrWrite;
}

}  // namespace XMLK
