// Written forms and copies of the text-bearing XML nodes.
#include "xml/xml_content.h"

#include "xml/entities.h"
#include "xml/text_conversion.h"
#include "xml/well_formed.h"

namespace XMLK {

// Each node kind builds its written form from its stored UTF-8 text at the moment of writing, so
// the repairs never alter the node itself. Copies are made through the virtual Clone, which lets a
// list of nodes be duplicated without knowing their kinds.
std::string XMLContent::Serialize() const { return EscapeText(text); }

std::shared_ptr<XMLContent> XMLContent::Clone() const { return std::make_shared<XMLContent>(text, position); }

std::string XMLComment::Serialize() const { return "<!--" + CommentBody(text) + "-->"; }

std::shared_ptr<XMLContent> XMLComment::Clone() const { return std::make_shared<XMLComment>(text, position); }

std::string XMLCData::Serialize() const { return "<![CDATA[" + CDataBody(text) + "]]>"; }

std::shared_ptr<XMLContent> XMLCData::Clone() const { return std::make_shared<XMLCData>(text, position); }

// Nothing is repaired here; XML::Serialize calls this only after IsWritableDocType has accepted
// the text.
std::string XMLDocType::Serialize() const { return "<!DOCTYPE " + text + ">"; }

std::shared_ptr<XMLContent> XMLDocType::Clone() const { return std::make_shared<XMLDocType>(text, position); }

std::string XMLVariable::Serialize() const { return WellFormedChars(name) + "=\"" + EscapeText(text) + "\""; }

// position is not passed on: the constructor sets it to -1.
std::shared_ptr<XMLContent> XMLVariable::Clone() const { return std::make_shared<XMLVariable>(name, text); }

void XMLVariable::SetValue(std::string_view value) { text.assign(value.data(), value.size()); }

std::u16string XMLVariable::ValueWide() const { return ToUtf16(text); }

// Unpaired surrogates are stored as U+FFFD, so ValueWide may not return exactly what was set.
void XMLVariable::SetValueWide(std::u16string_view value) { text = ToUtf8(value); }

}  // namespace XMLK
