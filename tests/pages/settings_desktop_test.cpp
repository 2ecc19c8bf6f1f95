// The settings page's desktop and file-transfer groups with real widgets: spell checking and its
// dictionaries, close to tray, the automatic away and the transfer settings, each stored and
// saved, and shown again from the file.
#include "pages/settings/settings_page.h"

#include "settings/dcc_setting.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "settings/ui_strings.h"
#include "spell/dictionaries.h"
#include "support/temp_dir.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace parlix::pages {
namespace {

namespace keys = settings::keys;

// Holds the folder but no page. A test calls Load first and then builds its own SettingsPage,
// often a second one after loading the file again, to see that stored values are shown.
class SettingsDesktopTest : public ::testing::Test {
protected:
    // The attributes go into the root element as they are, so they must be well-formed XML with
    // their quotes. An empty string gives a root without settings, which shows the defaults.
    void Load(const std::string& rootAttributes)
    {
        settings::SetDataFolder(m_folder.Path());
        settings::SetKeyFolder(m_folder.Path() / "keys");
        m_folder.Write(settings::kSettingsFileName, "<e " + rootAttributes + " />");
        settings::LoadSettings();
        settings::ResetLanguageCache();
    }
    test::TempDir m_folder;
};

TEST_F(SettingsDesktopTest, DefaultsAndStoredValues)
{
    // The page lives in an inner block, so it is gone before the file is loaded again and the
    // second page can show only what was stored.
    Load("");
    {
        SettingsPage page;
        EXPECT_TRUE(page.SpellCheckBox()->isChecked());
        EXPECT_FALSE(page.CloseToTrayBox()->isChecked());
        EXPECT_EQ(page.AutoAwayBox()->value(), 0);
        page.SpellCheckBox()->setChecked(false);
        page.CloseToTrayBox()->setChecked(true);
        page.AutoAwayBox()->setValue(15);
    }
    settings::LoadSettings();
    // Spell checking is on when the attribute is missing, so off has to be written out as 0;
    // leaving it out would turn it on again.
    EXPECT_EQ(settings::ReadRootText(keys::kSpellCheck), u"0");
    EXPECT_EQ(settings::ReadRootInt(keys::kCloseToTray, 0), 1);
    EXPECT_EQ(settings::ReadRootInt(keys::kAutoAwayMinutes, 0), 15);
    SettingsPage again;
    EXPECT_FALSE(again.SpellCheckBox()->isChecked());
    EXPECT_FALSE(again.DictionariesList()->isEnabled());
    EXPECT_TRUE(again.CloseToTrayBox()->isChecked());
    EXPECT_EQ(again.AutoAwayBox()->value(), 15);
}

// The file-transfer group: what is typed is kept as typed and saved when the box is left; the
// transfers read it (a range that cannot be read means any port).
TEST_F(SettingsDesktopTest, TransferSettingsAreStoredAsTyped)
{
    Load("DccPorts=\"6000-6009\"");
    {
        SettingsPage page;
        EXPECT_EQ(page.DccPortsBox()->text(), QStringLiteral("6000-6009"));
        EXPECT_TRUE(page.DccAddressBox()->text().isEmpty());
        EXPECT_FALSE(page.DccPassiveBox()->isChecked());
        // The blanks around the range are dropped before it is stored.
        page.DccPortsBox()->setText(QStringLiteral(" 7000-7001 "));
        page.DccAddressBox()->setText(QStringLiteral("198.51.100.4"));
        // setText does not emit editingFinished, so the test does. The ports box gets no such
        // signal of its own, yet its text has to be in the file as well.
        emit page.DccAddressBox()->editingFinished();
        page.DccPassiveBox()->setChecked(true);
    }
    settings::LoadSettings();
    EXPECT_EQ(settings::ReadDccPortsText(), u"7000-7001");
    EXPECT_EQ(settings::ReadDccPorts().last, 7001);
    EXPECT_EQ(settings::ReadDccAddress(), "198.51.100.4");
    EXPECT_TRUE(settings::ReadDccPassive());
    SettingsPage again;
    EXPECT_TRUE(again.DccPassiveBox()->isChecked());
    EXPECT_EQ(again.DccAddressBox()->text(), QStringLiteral("198.51.100.4"));
}

TEST_F(SettingsDesktopTest, OutOfRangeMinutesAreKeptToADay)
{
    Load("AutoAwayMinutes=\"100000\"");
    SettingsPage page;
    // A stored value above the limit is not cut down but read as 0, the same as no setting.
    EXPECT_EQ(page.AutoAwayBox()->value(), 0);
    // A value set through the model is treated differently: 5000 is cut to the limit and stored.
    page.Model().SetAutoAwayMinutes(5000);
    EXPECT_EQ(settings::ReadRootInt(keys::kAutoAwayMinutes, 0), keys::kMostAutoAwayMinutes);
}

TEST_F(SettingsDesktopTest, TickedDictionariesAreStoredAndMissingOnesKept)
{
    const std::vector<std::string> installed = spell::InstalledDictionaries(spell::kSystemDictionaryFolder);
    // Which dictionaries exist depends on the machine. Past this line there is at least one, so
    // the first item and installed[0] can be used.
    if (installed.empty()) GTEST_SKIP() << "needs a hunspell dictionary (scripts/setup installs them)";
    Load("SpellDictionaries=\"xx_GONE\"");
    SettingsPage page;
    QListWidget* list = page.DictionariesList();
    // xx_GONE is in the setting but not installed, so it gets no row; the list follows the
    // installed dictionaries.
    ASSERT_EQ(list->count(), static_cast<int>(installed.size()));
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    list->item(0)->setCheckState(Qt::Checked);
    settings::LoadSettings();
    // The tick is stored at once, behind the name that has no row. Rebuilding the setting from the
    // ticked rows alone would lose xx_GONE, and with it the user's choice should that dictionary
    // come back.
    EXPECT_EQ(settings::ReadRootText(keys::kSpellDictionaries), u"xx_GONE," + QString::fromStdString(installed[0]).toStdU16String());
    list->item(0)->setCheckState(Qt::Unchecked);
    settings::LoadSettings();
    EXPECT_EQ(settings::ReadRootText(keys::kSpellDictionaries), u"xx_GONE");
}

}  // namespace
}  // namespace parlix::pages
