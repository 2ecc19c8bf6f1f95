// Keeping the original of a settings file that did not read whole, before anything saves over it.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string_view>

namespace parlix::settings {

// "<file>.broken-YYYYMMDD-HHMMSS" in local time, e.g. settings.xml.broken-20261214-183000.
std::filesystem::path BrokenCopyName(const std::filesystem::path& file, std::time_t when);

// Writes bytes to a new file beside `file` named by BrokenCopyName (with "-2", "-3", ... added
// when that name is taken), readable by the owner only. The path, or nullopt (errno tells why).
std::optional<std::filesystem::path> KeepBrokenCopy(const std::filesystem::path& file, std::string_view bytes,
                                                    std::time_t when);

}  // namespace parlix::settings
