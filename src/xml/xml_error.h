// Result codes of the XML library and the exception that carries one out of a lookup.
#pragma once

#include <exception>

namespace XMLK {

// A signed result: 0 is success, negative values say what went wrong.
using XML_ERROR = int;

inline constexpr XML_ERROR kXmlSuccess = 0;
// A second "<?xml", a "?>" with no open declaration, or a second "<!DOCTYPE".
inline constexpr XML_ERROR kXmlOutOfOrder = -2;
// "=" while an earlier "=" still waits for its value; or a save that could not write every byte.
inline constexpr XML_ERROR kXmlAssignOrWrite = -3;
// An unterminated or doubly opened comment or CDATA section, a CDATA section outside any
// element; or a lookup by index or without a name that finds no element.
inline constexpr XML_ERROR kXmlNotFound = -4;
// Elements nested deeper than the parser accepts; keeps hostile input from exhausting the stack
// of the recursive serialiser.
inline constexpr XML_ERROR kXmlTooDeep = -5;
// The text ended inside an element, a tag, a quoted value, the declaration or the document
// type: a truncated file.
inline constexpr XML_ERROR kXmlUnfinished = -6;
// The text holds no element at all (empty, white space, zero bytes or other junk).
inline constexpr XML_ERROR kXmlNoElement = -7;

// Thrown by the lookups that cannot answer with a node (index beyond the list, first child of an
// element without children). Callers catch it and skip the operation that needed the node.
class XMLException : public std::exception {
public:
    explicit XMLException(XML_ERROR code) : m_code(code) {}
    XML_ERROR Code() const { return m_code; }
    const char* what() const noexcept override { return "XML lookup failed"; }

private:
    XML_ERROR m_code;
};

}  // namespace XMLK
