// The single forward scan over XML text: one pass, one text buffer, the tree built as it goes.
//
// For example
//   <?xml version="1.0"?><e a="1"><s>hi &amp; bye</s></e>
// sets the declaration's version, names the root "e" with the variable a="1", and gives it a
// child "s" holding the content "hi & bye" at position -1 (after the last child).
#include "xml/xml_parser.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "xml/entities.h"
#include "xml/well_formed.h"
#include "xml/xml_document.h"

namespace XMLK {

namespace {

constexpr std::size_t kBufferReserve = 100000;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

std::string_view TrimEnd(std::string_view text)
{
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

enum class Phase { None, Open, Closed };
enum class Attribute { None, AfterEquals, InQuotes };

class Scanner {
public:
    Scanner(std::string_view text, XML& doc) : m_text(text), m_doc(doc) { m_buffer.reserve(kBufferReserve); }

    XML_ERROR Run()
    {
        while (m_pos < m_text.size()) {
            if (const XML_ERROR result = Step(); result != kXmlSuccess) return result;
        }
        // A file cut short (a crash while it was written, a full disk) ends inside something.
        const bool unfinished = m_current || m_endTag || m_attribute != Attribute::None || m_declaration == Phase::Open;
        if (unfinished) return kXmlUnfinished;
        return m_sawElement ? kXmlSuccess : kXmlNoElement;
    }

private:
    using Rule = std::optional<XML_ERROR>;  // empty when the rule does not apply here

    XML_ERROR Step()
    {
        if (m_inCData) return FinishSection("]]>", true);
        if (m_inComment) return FinishSection("-->", false);
        // Inside quotes every byte is literal, markup included.
        if (m_attribute == Attribute::InQuotes) return QuotedByte();
        if (!m_current) {
            if (Rule r = DocumentLevel()) return *r;
        }
        if (Rule r = NameAtSpace()) return *r;
        if (Rule r = SectionStart()) return *r;
        if (Rule r = VariableMarks()) return *r;
        if (m_attribute == Attribute::AfterEquals) return AddByte();
        if (Rule r = EndTagStart()) return *r;
        if (Rule r = TagStart()) return *r;
        if (Rule r = EmptyTagEnd()) return *r;
        if (Rule r = TagEnd()) return *r;
        return AddByte();
    }

    bool At(std::string_view keyword) const
    {
        if (m_text.size() - m_pos < keyword.size()) return false;
        for (std::size_t i = 0; i < keyword.size(); ++i) {
            if (LowerAscii(m_text[m_pos + i]) != LowerAscii(keyword[i])) return false;
        }
        return true;
    }

    char Current() const { return m_text[m_pos]; }

    XML_ERROR Advance(std::size_t count)
    {
        m_pos += count;
        return kXmlSuccess;
    }

    std::int64_t ChildCount() const { return static_cast<std::int64_t>(m_current->Children().size()); }

    // Comment and CDATA text runs verbatim up to its terminator.
    XML_ERROR FinishSection(std::string_view terminator, bool cdata)
    {
        const std::size_t end = m_text.find(terminator, m_pos);
        if (end == std::string_view::npos) return kXmlNotFound;
        const std::string_view body = m_text.substr(m_pos, end - m_pos);
        if (cdata) {
            m_current->AddCData(body, ChildCount());
            m_inCData = false;
        } else {
            if (m_current) {
                m_current->AddComment(body, ChildCount());
            } else {
                m_doc.comments.push_back(std::make_shared<XMLComment>(body, -1));
            }
            m_inComment = false;
        }
        return Advance(end - m_pos + terminator.size());
    }

    // Unlike element text, a quoted value keeps its leading white space: the value is exactly
    // what was written between the quotes.
    XML_ERROR QuotedByte()
    {
        if (Current() != '"') {
            // Copy up to the closing quote in one go; the scan is per byte only around markup.
            const std::size_t end = std::min(m_text.find('"', m_pos), m_text.size());
            m_buffer.append(m_text.substr(m_pos, end - m_pos));
            return Advance(end - m_pos);
        }
        std::string value = DecodeText(m_buffer);
        m_buffer.clear();
        m_attribute = Attribute::None;
        if (m_declaration == Phase::Open && !m_current) {
            if (m_variableName == "version") m_doc.version.SetValue(value);
            if (m_variableName == "encoding") m_doc.encoding.SetValue(value);
            if (m_variableName == "standalone") m_doc.standalone.SetValue(value);
        } else if (m_current && !m_inContent && IsXmlName(m_variableName)) {
            // A name XML cannot hold is left out, as a save would leave it out.
            // Built in place so the decoded value is moved, not copied: attributes make up most
            // of a settings file.
            auto variable = std::make_shared<XMLVariable>();
            variable->name = m_variableName;
            variable->text = std::move(value);
            m_current->Variables().push_back(std::move(variable));
        }
        return Advance(1);
    }

    // The declaration and the document type, before the root element. Text outside the root is
    // not kept, so it cannot run into the root's name.
    Rule DocumentLevel()
    {
        if (At("<?xml ") || At("<?xml?>")) {
            if (m_declaration != Phase::None) return kXmlOutOfOrder;
            m_declaration = Phase::Open;
            m_buffer.clear();
            return Advance(5);
        }
        if (At("?>")) {
            if (m_declaration != Phase::Open) return kXmlOutOfOrder;
            m_declaration = Phase::Closed;
            m_buffer.clear();
            return Advance(2);
        }
        if (At("<!DOCTYPE ")) {
            if (m_docType != Phase::None) return kXmlOutOfOrder;
            m_docType = Phase::Closed;
            m_buffer.clear();
            return TakeDocType(m_pos + 10);
        }
        return std::nullopt;
    }

    // The document type is kept as it stands, not decoded, so it is written back exactly as it
    // was read. It ends at the first ">" outside quotes and outside its internal subset:
    //   <!DOCTYPE e [ <!ENTITY a "x>y"> ]>   gives   e [ <!ENTITY a "x>y"> ]
    // One that never ends is dropped, and the text counts as cut short.
    XML_ERROR TakeDocType(std::size_t start)
    {
        char quote = 0;
        int depth = 0;
        for (std::size_t i = start; i < m_text.size(); ++i) {
            const char c = m_text[i];
            if (quote != 0) {
                if (c == quote) quote = 0;
            } else if (depth > 0 && m_text.substr(i).starts_with("<!--")) {
                // A comment in the internal subset may hold quotes and ">" of its own.
                const std::size_t end = m_text.find("-->", i + 4);
                if (end == std::string_view::npos) break;
                i = end + 2;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++depth;
            } else if (c == ']' && depth > 0) {
                --depth;
            } else if (c == '>' && depth == 0) {
                m_doc.docType.text = std::string(Trim(m_text.substr(start, i - start)));
                return Advance(i + 1 - m_pos);
            }
        }
        m_pos = m_text.size();
        return kXmlUnfinished;
    }

    void TakePendingName()
    {
        if (m_namePending && !m_buffer.empty()) {
            // A name XML cannot hold reads as the name a save gives it.
            const std::string name = DecodeEntities(Trim(m_buffer));
            m_current->name = IsXmlName(name) ? name : std::string("el");
        }
        m_namePending = false;
        m_buffer.clear();
    }

    Rule NameAtSpace()
    {
        if (!m_current || !m_namePending || m_buffer.empty() || !IsSpace(Current())) return std::nullopt;
        TakePendingName();
        return Advance(1);
    }

    // Text collected just before a comment or CDATA section is kept as an ordinary content.
    void FlushContent(std::int64_t position)
    {
        if (m_buffer.empty()) return;
        if (m_current) m_current->AddContent(DecodeText(m_buffer), position);
        m_buffer.clear();
    }

    Rule SectionStart()
    {
        if (!m_inContent && m_current) return std::nullopt;
        if (At("<!--")) {
            if (m_current) FlushContent(ChildCount());
            m_buffer.clear();
            m_inComment = true;
            return Advance(4);
        }
        if (At("<![CDATA[")) {
            if (!m_current) return kXmlNotFound;
            FlushContent(ChildCount());
            m_inCData = true;
            return Advance(9);
        }
        return std::nullopt;
    }

    Rule VariableMarks()
    {
        const bool inDeclaration = m_declaration == Phase::Open && !m_current;
        const bool inStartTag = m_current && !m_inContent;
        if (!inDeclaration && !inStartTag) return std::nullopt;
        if (Current() == '=') {
            if (m_attribute != Attribute::None) return kXmlAssignOrWrite;
            m_variableName = DecodeEntities(TrimEnd(m_buffer));
            m_buffer.clear();
            m_attribute = Attribute::AfterEquals;
            return Advance(1);
        }
        if (Current() == '"' && m_attribute == Attribute::AfterEquals) {
            m_buffer.clear();
            m_attribute = Attribute::InQuotes;
            return Advance(1);
        }
        return std::nullopt;
    }

    Rule EndTagStart()
    {
        if (!m_inContent || !m_current || !At("</")) return std::nullopt;
        FlushContent(-1);
        LeaveElement();
        m_buffer.clear();
        m_endTag = true;
        return Advance(2);
    }

    Rule TagStart()
    {
        if (!m_inContent || Current() != '<') return std::nullopt;
        if (m_current) {
            FlushContent(ChildCount());
            if (m_parents.size() + 1 >= kMaxElementDepth) return kXmlTooDeep;
            m_parents.push_back(m_current);
            m_current = m_current->AddChild("el").get();
        } else {
            // A second top-level element becomes the root again.
            m_buffer.clear();
            m_current = &m_doc.root;
            m_sawElement = true;
        }
        m_namePending = true;
        m_inContent = false;
        m_endTag = false;
        // A processing instruction inside an element reads as an empty element of that name.
        return Advance(At("<?") ? 2 : 1);
    }

    Rule EmptyTagEnd()
    {
        if (!m_current || m_inContent || !(At("/>") || At("?>"))) return std::nullopt;
        TakePendingName();
        LeaveElement();
        m_inContent = true;
        return Advance(2);
    }

    Rule TagEnd()
    {
        if (Current() != '>' || !(m_endTag || (m_current && !m_inContent))) return std::nullopt;
        if (m_current) TakePendingName();
        m_buffer.clear();
        m_namePending = false;
        m_endTag = false;
        m_inContent = true;
        return Advance(1);
    }

    XML_ERROR AddByte()
    {
        const char c = Current();
        if (!(IsSpace(c) && m_buffer.empty())) m_buffer += c;
        return Advance(1);
    }

    void LeaveElement()
    {
        if (m_parents.empty()) {
            m_current = nullptr;
            return;
        }
        m_current = m_parents.back();
        m_parents.pop_back();
    }

    std::string_view m_text;
    XML& m_doc;
    std::size_t m_pos = 0;
    std::string m_buffer;
    std::string m_variableName;
    // The open elements: the scan returns to the enclosing one at each end tag. Raw pointers are
    // safe because the tree is not touched by anyone else during the scan.
    XMLElement* m_current = nullptr;
    std::vector<XMLElement*> m_parents;
    bool m_inContent = true;
    bool m_namePending = false;
    bool m_endTag = false;
    bool m_inComment = false;
    bool m_inCData = false;
    bool m_sawElement = false;
    Phase m_declaration = Phase::None;
    Phase m_docType = Phase::None;
    Attribute m_attribute = Attribute::None;
};

}  // namespace

XML_ERROR ParseInto(std::string_view text, XML& doc)
{
    return Scanner(text, doc).Run();
}

}  // namespace XMLK
