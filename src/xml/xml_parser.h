// The single forward scan that turns XML text into a document tree.
#pragma once

#include <cstddef>
#include <string_view>

#include "xml/xml_error.h"

namespace XMLK {

class XML;

// Deepest element nesting the scan accepts; settings documents are four levels deep.
inline constexpr std::size_t kMaxElementDepth = 512;

// Parses text into doc, which the caller has reset. Stops at the first error and keeps what was
// built up to there.
XML_ERROR ParseInto(std::string_view text, XML& doc);

}  // namespace XMLK
