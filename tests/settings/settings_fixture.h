// A fixture that points the process-wide settings store at a fresh temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "settings/server_record.h"
#include "settings/settings_store.h"
#include "support/temp_dir.h"
#include "xml/xml_document.h"

namespace parlix::settings {

// Every settings test prints records the same way (one printer per program): a failing
// comparison shows each record's text fields as UTF-16 code units.
inline void PrintTo(const ServerRecord& r, std::ostream* os)
{
    for (const std::u16string* text : {&r.group, &r.name, &r.address, &r.password, &r.autoCommands,
                                       &r.favoriteChannels, &r.saslAccount, &r.saslPassword, &r.certificate}) {
        *os << '[' << std::hex;
        for (const char16_t unit : *text) *os << ' ' << static_cast<unsigned>(unit);
        *os << std::dec << " ]";
    }
    *os << " port " << r.port << " ssl " << r.ssl << " external " << r.saslExternal << " plain in clear "
        << r.saslPlainInClear << " reconnect " << r.reconnect;
}

}  // namespace parlix::settings

namespace parlix::test {

class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings::SetDataFolder(m_dir.Path() / "config");
        settings::SetKeyFolder(m_dir.Path() / "keys");
    }

    // Nothing later may save into the folder this test is about to remove.
    void TearDown() override
    {
        settings::WithSettings([](XMLK::XML& doc) {
            doc.Clear();
            doc.fileName.clear();
        });
    }

    // Loads settings.xml from the data folder after writing bytes there (none: no file).
    void Load(const std::string* bytes = nullptr)
    {
        if (bytes) {
            settings::CreateFolder(settings::DataFolder());
            TempDirWrite(settings::SettingsFilePath(), *bytes);
        }
        settings::LoadSettings();
    }

    std::string FileBytes() const { return ReadAll(settings::SettingsFilePath()); }

    // The saved file parsed back, for looking at its tree.
    void ParseFile(XMLK::XML& doc) const { doc.Load(settings::SettingsFilePath()); }

    static void TempDirWrite(const std::filesystem::path& file, const std::string& bytes);
    static std::string ReadAll(const std::filesystem::path& file);

    TempDir m_dir;
};

inline void SettingsFixture::TempDirWrite(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string SettingsFixture::ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace parlix::test
