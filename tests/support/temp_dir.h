// A temporary folder that exists for the life of one test and is removed with everything in it.
#pragma once

#include <filesystem>
#include <string>

namespace parlix::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // Path of a file inside the folder.
    std::filesystem::path File(const std::string& name) const { return m_path / name; }
    // Whole content of a file as bytes; empty when it cannot be read.
    std::string Read(const std::string& name) const;
    void Write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path m_path;
};

}  // namespace parlix::test
