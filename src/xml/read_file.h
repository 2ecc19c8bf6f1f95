// Reading a whole file into memory without exceptions, telling a missing file from one that
// exists but cannot be read.
#pragma once

#include <filesystem>
#include <string>

namespace XMLK {

struct FileContents {
    enum class Status {
        Read,        // bytes holds the whole file
        Missing,     // nothing at that path
        Unreadable,  // something is there, but not a readable regular file (a folder, no permission, I/O error)
    };
    Status status = Status::Missing;
    std::string bytes;
    int error = 0;  // errno of the failing step when Unreadable
};

// Follows a symbolic link, as opening a file does.
FileContents ReadWholeFile(const std::filesystem::path& path);

}  // namespace XMLK
