// Replaces a file's contents so that a failure at any point leaves the old file as it was.
#pragma once

#include <filesystem>
#include <string_view>

namespace XMLK {

// Writes bytes to a new file in the target's folder, flushes it to disk and renames it over the
// target. A symbolic link is followed, so the file it points to is replaced and the link stays.
// An existing target's permission bits carry over; a new file is made with mode 0600. Returns false, with the target untouched and
// no temporary file left behind, when any step fails; errno then tells why.
bool ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes);

// Writes every byte to the descriptor, retrying short writes and interrupted calls. False on the
// first failed write; errno then tells why.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace XMLK
