// Standard base64 (RFC 4648, with padding), used for the stored form of protected secrets.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace parlix::settings {

std::string EncodeBase64(std::string_view bytes);
// nullopt for anything that is not canonical padded base64.
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace parlix::settings
