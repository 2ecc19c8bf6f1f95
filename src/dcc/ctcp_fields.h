// Reading the fields of DCC requests: words split at blanks and plain decimal numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace parlix::dcc {

// "a  b" -> {"a", "", "b"}: every space ends a field, so two in a row give an empty one.
std::vector<std::string_view> SplitAtSpaces(std::string_view text);

// "995" -> 995; empty, a sign, white space, any other character or more than fits 63 bits ->
// none. Fields a peer answers with are read this strictly, since a wrong one would move data
// to another place or position.
std::optional<std::int64_t> PlainNumber(std::string_view text);

// A token ties a passive offer to its answers: an opaque word of 1 to 32 visible characters
// (other clients send a small number). Anything else could not be sent back as one field.
bool IsToken(std::string_view text);

}  // namespace parlix::dcc
