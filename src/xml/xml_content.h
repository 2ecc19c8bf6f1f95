// The text-bearing nodes of an XML tree: plain text, comments, CDATA, the document type and the
// attributes (called variables here), each with its written form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace XMLK {

// One piece of text inside an element. position is the index of the child element it stands in
// front of; -1 means after the last child.
class XMLContent {
public:
    XMLContent() = default;
    XMLContent(std::string_view text, std::int64_t position) : text(text), position(position) {}
    virtual ~XMLContent() = default;

    // The piece as it is written: escaped text.
    virtual std::string Serialize() const;
    // A new node of the same kind with the same fields, for deep copies.
    virtual std::shared_ptr<XMLContent> Clone() const;

    std::string text;  // UTF-8
    std::int64_t position = -1;

protected:
    XMLContent(const XMLContent&) = default;
    XMLContent& operator=(const XMLContent&) = default;
};

// "<!--text-->", written as it is except that "--" is broken up (XML forbids it in comments).
class XMLComment : public XMLContent {
public:
    using XMLContent::XMLContent;
    std::string Serialize() const override;
    std::shared_ptr<XMLContent> Clone() const override;
};

// "<![CDATA[text]]>", written as it is except that "]]>" is split over two sections.
class XMLCData : public XMLContent {
public:
    using XMLContent::XMLContent;
    std::string Serialize() const override;
    std::shared_ptr<XMLContent> Clone() const override;
};

// "<!DOCTYPE text>".
class XMLDocType : public XMLContent {
public:
    using XMLContent::XMLContent;
    std::string Serialize() const override;
    std::shared_ptr<XMLContent> Clone() const override;
};

// One attribute: name="value", both escaped when written. text holds the value.
class XMLVariable : public XMLContent {
public:
    XMLVariable() : name("v") {}
    XMLVariable(std::string_view name, std::string_view value) : XMLContent(value, -1), name(name) {}

    std::string Serialize() const override;
    std::shared_ptr<XMLContent> Clone() const override;

    const std::string& Value() const { return text; }
    void SetValue(std::string_view value);
    std::u16string ValueWide() const;
    void SetValueWide(std::u16string_view value);

    std::string name;  // UTF-8
};

}  // namespace XMLK
