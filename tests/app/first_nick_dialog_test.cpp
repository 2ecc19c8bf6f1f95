// The first start's nick dialog: a typed nick is stored and saved, an empty Enter keeps the
// default nick, and closing the dialog stores nothing.
#include "app/lib/first_nick_dialog.h"

#include "settings/data_folder.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "support/temp_dir.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace parlix::app {
namespace {

class FirstNickDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings::SetDataFolder(m_folder.Path());
        settings::SetKeyFolder(m_folder.Path() / "keys");
        settings::LoadSettings();
    }

    // What the settings file holds for the nick after the dialog's answer.
    std::u16string SavedNick()
    {
        settings::LoadSettings();
        return settings::ReadNickText(settings::keys::kNick);
    }

    test::TempDir m_folder;
};

TEST_F(FirstNickDialogTest, ATypedNickIsSavedAndAnEmptyEnterKeepsTheDefault)
{
    struct Case {
        const char* name;
        QString typed;
        bool accept;
        std::u16string saved;
    };
    for (const Case& c : {Case{"typed", QStringLiteral("  zoë  "), true, u"zoë"}, Case{"empty Enter", QString(), true, u""},
                          Case{"closed", QStringLiteral("bob"), false, u""}}) {
        settings::WriteNickText(settings::keys::kNick, u"");
        settings::SaveSettings();
        QWidget window;
        window.show();
        QInputDialog* dialog = AskFirstNick(&window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog)) << c.name;
        EXPECT_TRUE(dialog->labelText().contains(QStringLiteral("User"))) << "names the default nick";
        auto* field = dialog->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        field->insert(c.typed);
        if (c.accept) {
            QTest::keyClick(field, Qt::Key_Return);
        } else {
            dialog->reject();
        }
        EXPECT_EQ(SavedNick(), c.saved) << c.name;
    }
}

}  // namespace
}  // namespace parlix::app
