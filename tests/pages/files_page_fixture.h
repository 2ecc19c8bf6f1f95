// FilesPageFixture: an empty files list, English captions from a settings file in a temporary
// folder, scripted UI services, and offers from bob for files on 127.0.0.1.
#pragma once

#include "dcc/files_list_fixture.h"
#include "settings/settings_store.h"
#include "settings/ui_strings.h"
#include "support/temp_dir.h"
#include "support/ui_services_fake.h"

#include <string>

namespace parlix::pages::test {

class FilesPageFixture : public dcc::test::FilesListTest {
protected:
    void SetUp() override
    {
        FilesListTest::SetUp();
        settings::SetDataFolder(m_folder.Path());
        settings::SetKeyFolder(m_folder.Path() / "keys");
        m_folder.Write(settings::kSettingsFileName, "<e lang=\"9\" />");
        settings::LoadSettings();
        settings::ResetLanguageCache();
    }

    // Records bob's offer of name from 127.0.0.1:port; the identity of its record.
    static std::uint64_t Offer(const std::string& name, std::int32_t port, std::int64_t size)
    {
        dcc::RecordOffer(Nick(u"bob"), "DCC TSEND " + name + " 2130706433 " + std::to_string(port) + " " +
                                           std::to_string(size) + "\x01");
        return dcc::Records().back()->Identity();
    }

    parlix::test::TempDir m_folder;
    parlix::test::UiServicesFake m_services;
};

}  // namespace parlix::pages::test
