// An element of an XML tree: its name and five ordered lists of shared nodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xml/xml_content.h"

namespace XMLK {

// Lookups compare names byte for byte; with several nodes of one name they take the first.
// Lookups by name add what they do not find, so a setting that was never written reads empty.
// Nodes are shared: a caller may keep one while the tree changes around it.
class XMLElement {
public:
    explicit XMLElement(std::string_view name = "e") : name(name) {}
    XMLElement(const XMLElement&) = delete;
    XMLElement& operator=(const XMLElement&) = delete;

    // First child with that name, appended when there is none.
    std::shared_ptr<XMLElement> FindOrAddChild(std::string_view childName);
    // First child; throws XMLException(kXmlNotFound) when there are no children.
    std::shared_ptr<XMLElement> FindOrAddChild() const;
    // Child at index; throws XMLException(kXmlNotFound) beyond the list.
    std::shared_ptr<XMLElement> Child(std::size_t index) const;

    // Text starting with "<" is parsed, and the new child takes the fragment's top element;
    // any other text is the new child's name.
    std::shared_ptr<XMLElement> AddChild(std::string_view text);
    // Appends a deep copy: every node of element and below is a new node.
    std::shared_ptr<XMLElement> AddChildCopy(const XMLElement& element);
    // Appends an existing element as the last child (it is shared, not copied).
    std::shared_ptr<XMLElement> AppendChild(std::shared_ptr<XMLElement> child);

    // First variable with that name, appended with an empty value when there is none.
    std::shared_ptr<XMLVariable> FindOrAddVariable(std::string_view variableName);
    std::shared_ptr<XMLVariable> AddVariable(std::string_view variableName, std::string_view value);
    std::shared_ptr<XMLContent> AddContent(std::string_view text, std::int64_t position);
    std::shared_ptr<XMLComment> AddComment(std::string_view text, std::int64_t position);
    std::shared_ptr<XMLCData> AddCData(std::string_view text, std::int64_t position);

    std::vector<std::shared_ptr<XMLElement>>& Children() { return m_children; }
    const std::vector<std::shared_ptr<XMLElement>>& Children() const { return m_children; }
    std::vector<std::shared_ptr<XMLVariable>>& Variables() { return m_variables; }
    const std::vector<std::shared_ptr<XMLVariable>>& Variables() const { return m_variables; }
    std::vector<std::shared_ptr<XMLContent>>& Contents() { return m_contents; }
    const std::vector<std::shared_ptr<XMLContent>>& Contents() const { return m_contents; }
    std::vector<std::shared_ptr<XMLComment>>& Comments() { return m_comments; }
    const std::vector<std::shared_ptr<XMLComment>>& Comments() const { return m_comments; }
    std::vector<std::shared_ptr<XMLCData>>& CDatas() { return m_cdatas; }
    const std::vector<std::shared_ptr<XMLCData>>& CDatas() const { return m_cdatas; }

    // Appends the element at the given depth (tab indentation, CR LF line ends) to out.
    void Serialize(std::string& out, std::size_t depth) const;

    // A deep copy of this element and everything below it.
    std::shared_ptr<XMLElement> Clone() const;
    // Moves every node of other into this element (name included), leaving other empty.
    void TakeNodesFrom(XMLElement& other);
    // Back to no nodes at all; the name stays.
    void ClearNodes();

    std::string name;  // UTF-8

private:
    bool HasNodes() const;
    void SerializeNodes(std::string& out, const std::string& indent, std::size_t depth) const;

    std::vector<std::shared_ptr<XMLElement>> m_children;
    std::vector<std::shared_ptr<XMLVariable>> m_variables;
    std::vector<std::shared_ptr<XMLContent>> m_contents;
    std::vector<std::shared_ptr<XMLComment>> m_comments;
    std::vector<std::shared_ptr<XMLCData>> m_cdatas;
};

}  // namespace XMLK
