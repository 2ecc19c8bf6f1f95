// Loading, serialising and saving a whole XML document.
#include "xml/xml_document.h"

#include <fstream>
#include <iterator>

#include "xml/replace_file.h"
#include "xml/text_conversion.h"
#include "xml/xml_parser.h"

namespace XMLK {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";
constexpr std::size_t kSerializeReserve = 100000;

}  // namespace

XML::XML() : root("e") {}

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
    fileName = path.string();
    Clear();
    docType.text.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return kXmlSuccess;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string_view view(bytes);
    if (view.starts_with(kUtf16LeBom)) return Parse(Utf16BytesToUtf8(view.substr(2), false));
    if (view.starts_with(kUtf16BeBom)) return Parse(Utf16BytesToUtf8(view.substr(2), true));
    if (view.starts_with(kUtf8Bom)) return Parse(view.substr(3));
    return Parse(view);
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
    out += "<?xml version=\"" + version.Value() + "\" encoding=\"" + encoding.Value() + "\" standalone=\"" +
           standalone.Value() + "\" ?>\r\n";
    if (!docType.text.empty()) out += docType.Serialize() + "\r\n";
    for (const auto& comment : comments) {
        if (comment) out += comment->Serialize() + "\r\n";
    }
    root.Serialize(out, 0);
    return out;
}

XML_ERROR XML::Save() const
{
    if (fileName.empty()) return kXmlAssignOrWrite;
    return Save(std::filesystem::path(fileName));
}

XML_ERROR XML::Save(const std::filesystem::path& path) const
{
    const std::string text = Serialize();
    std::string bytes;
    if (encoding.Value() == "UTF-16") {
        bytes = std::string(kUtf16LeBom) + Utf8ToUtf16LeBytes(text);
    } else {
        bytes.reserve(text.size() + kUtf8Bom.size());
        bytes = std::string(kUtf8Bom) + text;
    }
    return ReplaceFileContents(path, bytes) ? kXmlSuccess : kXmlAssignOrWrite;
}

}  // namespace XMLK
