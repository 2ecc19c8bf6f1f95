// Attribute names of an element in order, for tests that check the order keys were written in.
#pragma once

#include <string>
#include <vector>

#include "xml/xml_element.h"

namespace parlix::test {

inline std::vector<std::string> VariableNames(const XMLK::XMLElement& element)
{
    std::vector<std::string> names;
    for (const auto& variable : element.Variables()) names.push_back(variable->name);
    return names;
}

}  // namespace parlix::test
