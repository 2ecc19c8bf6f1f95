// A one-line picture of an element tree, so parse tests can state the whole expected tree.
//
// name(var=value var2=value2){'text'@pos <!comment>@pos [cdata]@pos child child2}
// Parts without nodes are left out; text nodes come first, in list order, then the children.
#pragma once

#include <string>

#include "xml/xml_element.h"

namespace parlix::test {

inline std::string DumpTree(const XMLK::XMLElement& element)
{
    std::string out = element.name;
    if (!element.Variables().empty()) {
        out += '(';
        for (std::size_t i = 0; i < element.Variables().size(); ++i) {
            if (i > 0) out += ' ';
            out += element.Variables()[i]->name + "=" + element.Variables()[i]->Value();
        }
        out += ')';
    }
    std::string items;
    auto add = [&](const std::string& item) { items += (items.empty() ? "" : " ") + item; };
    for (const auto& c : element.Contents()) add("'" + c->text + "'@" + std::to_string(c->position));
    for (const auto& c : element.Comments()) add("<!" + c->text + ">@" + std::to_string(c->position));
    for (const auto& c : element.CDatas()) add("[" + c->text + "]@" + std::to_string(c->position));
    for (const auto& child : element.Children()) add(DumpTree(*child));
    if (!items.empty()) out += "{" + items + "}";
    return out;
}

}  // namespace parlix::test
