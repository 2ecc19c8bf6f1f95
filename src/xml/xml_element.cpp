// Lookups, construction, copying and the fixed written layout of an XML element.
#include "xml/xml_element.h"

#include <algorithm>
#include <unordered_set>

#include "xml/entities.h"
#include "xml/well_formed.h"
#include "xml/xml_document.h"
#include "xml/xml_error.h"

namespace XMLK {

namespace {

template <class Node>
std::shared_ptr<Node> FindByName(const std::vector<std::shared_ptr<Node>>& list, std::string_view name)
{
    for (const auto& node : list) {
        if (node && node->name == name) return node;
    }
    return nullptr;
}

std::string_view TrimLayoutSpace(std::string_view text)
{
    constexpr std::string_view kSpace = " \r\n\t";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(kSpace);
    return text.substr(first, last - first + 1);
}

template <class Node>
void CloneInto(const std::vector<std::shared_ptr<Node>>& from, std::vector<std::shared_ptr<Node>>& to)
{
    to.reserve(to.size() + from.size());
    for (const auto& node : from) {
        if (node) to.push_back(std::static_pointer_cast<Node>(node->Clone()));
    }
}

// The name an element is written with: its own, or "el" (what the parser calls an element
// without a name) when XML cannot hold it.
std::string WrittenName(const std::string& name)
{
    return IsXmlName(name) ? WellFormedChars(name) : std::string("el");
}

// One attribute as it is written: the variable and its name as XML can hold it.
struct WrittenVariable {
    const XMLVariable* variable;
    std::string name;
};

// XML allows each attribute name once per element and only proper names: the first variable of
// a written name is written (the one lookups find), later ones and unusable names are left out.
// Names are compared as written, since names that differ only in bytes XML cannot hold are
// written alike. Elements have a handful of variables, so earlier names are searched in place;
// a set takes over for long lists to keep writing linear.
std::vector<WrittenVariable> WrittenVariables(const std::vector<std::shared_ptr<XMLVariable>>& variables)
{
    constexpr std::size_t kSearchInPlace = 16;
    std::vector<WrittenVariable> written;
    written.reserve(variables.size());
    std::unordered_set<std::string> seen;
    for (const auto& variable : variables) {
        if (!variable || !IsXmlName(variable->name)) continue;
        std::string name = WellFormedChars(variable->name);
        bool repeated = false;
        if (variables.size() <= kSearchInPlace) {
            repeated = std::any_of(written.begin(), written.end(),
                                   [&](const WrittenVariable& earlier) { return earlier.name == name; });
        } else {
            repeated = !seen.insert(name).second;
        }
        if (!repeated) written.push_back({variable.get(), std::move(name)});
    }
    return written;
}

}  // namespace

std::shared_ptr<XMLElement> XMLElement::FindOrAddChild(std::string_view childName)
{
    if (auto found = FindByName(m_children, childName)) return found;
    return AppendChild(std::make_shared<XMLElement>(childName));
}

std::shared_ptr<XMLElement> XMLElement::FindOrAddChild() const
{
    if (m_children.empty() || !m_children.front()) throw XMLException(kXmlNotFound);
    return m_children.front();
}

std::shared_ptr<XMLElement> XMLElement::Child(std::size_t index) const
{
    if (index >= m_children.size() || !m_children[index]) throw XMLException(kXmlNotFound);
    return m_children[index];
}

std::shared_ptr<XMLElement> XMLElement::AddChild(std::string_view text)
{
    if (text.empty() || text.front() != '<') return AppendChild(std::make_shared<XMLElement>(text));
    // A fragment: parse it as a document of its own and adopt its top element. Whatever parsed
    // before an error is kept, as with any parse.
    XML fragment;
    fragment.Parse(text);
    auto child = std::make_shared<XMLElement>();
    child->TakeNodesFrom(fragment.root);
    return AppendChild(std::move(child));
}

std::shared_ptr<XMLElement> XMLElement::AddChildCopy(const XMLElement& element)
{
    return AppendChild(element.Clone());
}

std::shared_ptr<XMLElement> XMLElement::AppendChild(std::shared_ptr<XMLElement> child)
{
    m_children.push_back(std::move(child));
    return m_children.back();
}

std::shared_ptr<XMLVariable> XMLElement::FindOrAddVariable(std::string_view variableName)
{
    if (auto found = FindByName(m_variables, variableName)) return found;
    return AddVariable(variableName, {});
}

std::shared_ptr<XMLVariable> XMLElement::AddVariable(std::string_view variableName, std::string_view value)
{
    return m_variables.emplace_back(std::make_shared<XMLVariable>(variableName, value));
}

std::shared_ptr<XMLContent> XMLElement::AddContent(std::string_view text, std::int64_t position)
{
    return m_contents.emplace_back(std::make_shared<XMLContent>(text, position));
}

std::shared_ptr<XMLComment> XMLElement::AddComment(std::string_view text, std::int64_t position)
{
    return m_comments.emplace_back(std::make_shared<XMLComment>(text, position));
}

std::shared_ptr<XMLCData> XMLElement::AddCData(std::string_view text, std::int64_t position)
{
    return m_cdatas.emplace_back(std::make_shared<XMLCData>(text, position));
}

std::shared_ptr<XMLElement> XMLElement::Clone() const
{
    auto copy = std::make_shared<XMLElement>(name);
    CloneInto(m_variables, copy->m_variables);
    CloneInto(m_contents, copy->m_contents);
    CloneInto(m_comments, copy->m_comments);
    CloneInto(m_cdatas, copy->m_cdatas);
    copy->m_children.reserve(m_children.size());
    for (const auto& child : m_children) {
        if (child) copy->m_children.push_back(child->Clone());
    }
    return copy;
}

void XMLElement::TakeNodesFrom(XMLElement& other)
{
    name = std::move(other.name);
    m_children = std::move(other.m_children);
    m_variables = std::move(other.m_variables);
    m_contents = std::move(other.m_contents);
    m_comments = std::move(other.m_comments);
    m_cdatas = std::move(other.m_cdatas);
    other.name.clear();
    other.ClearNodes();
}

void XMLElement::ClearNodes()
{
    m_children.clear();
    m_variables.clear();
    m_contents.clear();
    m_comments.clear();
    m_cdatas.clear();
}

bool XMLElement::HasNodes() const
{
    return !m_children.empty() || !m_contents.empty() || !m_comments.empty() || !m_cdatas.empty();
}

// Layout, shown for an element "s" at depth 1 with one variable and one text before its child:
//   \t<s a="1">\r\n
//   \ttext\r\n
//   \t\t<c />\r\n
//   \t</s>\r\n
void XMLElement::Serialize(std::string& out, std::size_t depth) const
{
    const std::string indent(depth, '\t');
    const std::string escapedName = WrittenName(name);
    const std::vector<WrittenVariable> variables = WrittenVariables(m_variables);
    if (!HasNodes() && variables.empty()) {
        out += indent + "<" + escapedName + " />\r\n";
        return;
    }
    out += indent;
    out += '<';
    out += escapedName;
    for (const WrittenVariable& written : variables) {
        out += ' ';
        out += written.name;
        out += "=\"";
        out += EscapeText(written.variable->Value());
        out += '"';
    }
    if (!HasNodes()) {
        out += "/>\r\n";
        return;
    }
    out += ">\r\n";
    SerializeNodes(out, indent, depth);
    out += indent + "</" + escapedName + ">\r\n";
}

// Text nodes stand at their element's own indent, in front of the child their position names.
// They are sorted into per-position slots first so that writing stays linear in the node count.
void XMLElement::SerializeNodes(std::string& out, const std::string& indent, std::size_t depth) const
{
    const std::size_t count = m_children.size();
    std::vector<std::vector<const XMLContent*>> slots;
    if (!m_contents.empty() || !m_comments.empty() || !m_cdatas.empty()) {
        slots.resize(count + 1);
        auto place = [&](const auto& list) {
            for (const auto& node : list) {
                if (!node) continue;
                const std::int64_t position = node->position;
                if (position == -1 || position == static_cast<std::int64_t>(count)) {
                    slots[count].push_back(node.get());
                } else if (position >= 0 && position < static_cast<std::int64_t>(count)) {
                    slots[static_cast<std::size_t>(position)].push_back(node.get());
                }
            }
        };
        place(m_contents);
        place(m_comments);
        place(m_cdatas);
    }
    auto writeSlot = [&](std::size_t index) {
        if (slots.empty()) return;
        for (const XMLContent* node : slots[index]) {
            out += indent;
            out += TrimLayoutSpace(node->Serialize());
            out += "\r\n";
        }
    };
    for (std::size_t i = 0; i < count; ++i) {
        writeSlot(i);
        if (m_children[i]) m_children[i]->Serialize(out, depth + 1);
    }
    writeSlot(count);
}

}  // namespace XMLK
