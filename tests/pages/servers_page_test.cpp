// The servers page with real widgets over a settings file in a temporary folder: the list,
// selection, Add, Save, Delete with its confirmation, and Connect.
#include "pages/servers/servers_page.h"

#include "engine/session/server.h"
#include "pages/servers/model/host_choice.h"
#include "settings/data_folder.h"
#include "settings/proxy_setting.h"
#include "settings/server_record.h"
#include "settings/settings_store.h"
#include "settings/ui_strings.h"
#include "support/temp_dir.h"
#include "support/ui_services_fake.h"

#include "controls/resizer.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <tuple>
#include <memory>
#include <string>
#include <vector>

namespace parlix::pages {
namespace {

// The usual starting document. Row 0, Alpha, has one host, no SSL and a startup command; row 1,
// Beta, has three hosts, SSL and no command. The tests count on this order, because list rows and
// the indices of the records read back are both compared with it.
const char* const kTwoServers =
    "<e><Servers>"
    "<s Group=\"G\" Name=\"Alpha\" Address=\"a.example\" Port=\"6667\" SSL=\"0\" Auto=\"/join #x\" />"
    "<s Group=\"G\" Name=\"Beta\" Address=\"b1.example,b2.example,b3.example\" Port=\"6697\" SSL=\"1\" />"
    "</Servers></e>";

// Gives a test its own page over its own folder. The page puts its questions to m_services, which
// replies from answers the test queues and records what was asked, and it hands opened sessions to
// a callback that collects them in m_opened. Tests act on widgets or the model, then compare the
// page, the file and the sessions.
class ServersPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: the folder is set and the file written before LoadSettings reads it,
        // and the page is built after that, since the first test expects both names in the list
        // without calling Refresh.
        settings::SetDataFolder(m_folder.Path());
        settings::SetKeyFolder(m_folder.Path() / "keys");
        m_folder.Write(settings::kSettingsFileName, kTwoServers);
        settings::LoadSettings();
        settings::ResetLanguageCache();
        m_page = std::make_unique<ServersPage>(m_services, [this](std::shared_ptr<engine::SERVER> session) {
            m_opened.push_back(std::move(session));
        });
        m_page->resize(900, 600);
        // Qt reports a child as visible only while its window is shown too, so without this the
        // isVisible checks in the tests would fail whatever the page did.
        m_page->show();
    }

    // The raw text of the file, for checks that Saved() cannot make: that a password is not there
    // in clear, or that nothing was written.
    std::string FileText() const { return m_folder.Read(settings::kSettingsFileName); }
    // What is on disk, read back through the settings store.
    std::vector<settings::ServerRecord> Saved()
    {
        // Loading again first makes the records come from the file, so a change that was kept in
        // memory but not written is noticed.
        settings::LoadSettings();
        return settings::ReadServers();
    }
    // Changing the current row makes the list emit its selection signals, as a click would.
    // Setting the row that is already current emits nothing, so a test that wants an entry loaded
    // anew goes through another row first.
    void Select(int row) { m_page->List()->setCurrentRow(row); }
    QStringList ListedNames() const
    {
        QStringList names;
        for (int i = 0; i < m_page->List()->count(); ++i) names << m_page->List()->item(i)->text();
        return names;
    }

    // Members are destroyed in reverse order, so the page, declared last, goes first, while the
    // folder, the services and the vector its callback fills still exist. Keep m_page at the end.
    test::TempDir m_folder;
    test::UiServicesFake m_services;
    std::vector<std::shared_ptr<engine::SERVER>> m_opened;
    std::unique_ptr<ServersPage> m_page;
};

TEST_F(ServersPageTest, SelectingLoadsTheEditorAndShowsIt)
{
    EXPECT_EQ(ListedNames(), (QStringList{"Alpha", "Beta"}));
    EXPECT_FALSE(m_page->Editor()->isVisible()) << "nothing selected";
    Select(1);
    EXPECT_TRUE(m_page->Editor()->isVisible());
    EXPECT_EQ(m_page->NameBox()->text(), QStringLiteral("Beta"));
    EXPECT_EQ(m_page->AddressBox()->text(), QStringLiteral("b1.example,b2.example,b3.example"));
    EXPECT_EQ(m_page->PortBox()->value(), 6697);
    EXPECT_TRUE(m_page->SslSwitch()->isChecked());
    // Beta left the SSL switch on, so finding it off here shows that the editor was loaded again
    // for Alpha and did not keep the old state.
    Select(0);
    EXPECT_EQ(m_page->StartupBox()->toPlainText(), QStringLiteral("/join #x"));
    EXPECT_FALSE(m_page->SslSwitch()->isChecked());
}

TEST_F(ServersPageTest, EditAndSaveWritesTheSelectedEntry)
{
    Select(0);
    // With the old name selected, the typed keys replace it; without this they would be added to
    // it.
    m_page->NameBox()->selectAll();
    QTest::keyClicks(m_page->NameBox(), "Alpha Net");
    m_page->PortBox()->setValue(7000);
    m_page->SslSwitch()->click();
    m_page->PasswordBox()->setFocus();
    QTest::keyClicks(m_page->PasswordBox(), "hunter2");
    // The box separates lines with a line feed, while the record is expected to hold a carriage
    // return in the same place.
    m_page->StartupBox()->setPlainText(QStringLiteral("/join #a\n/join #b"));
    m_page->SaveButton()->click();

    const std::vector<settings::ServerRecord> saved = Saved();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].name, u"Alpha Net");
    EXPECT_EQ(saved[0].port, 7000);
    EXPECT_TRUE(saved[0].ssl);
    EXPECT_EQ(saved[0].password, u"hunter2");
    EXPECT_EQ(saved[0].autoCommands, u"/join #a\r/join #b") << "startup lines are CR separated";
    EXPECT_EQ(saved[0].group, u"G") << "the group is kept";
    EXPECT_EQ(saved[1].name, u"Beta");
    // Saved() has just given the password back in clear, so only a search of the raw text can tell
    // whether the stored form differs from it.
    EXPECT_EQ(FileText().find("hunter2"), std::string::npos) << "the password is never on disk in clear";
    EXPECT_EQ(ListedNames(), (QStringList{"Alpha Net", "Beta"}));
    EXPECT_TRUE(m_page->Editor()->isVisible()) << "the saved entry stays selected";
}

TEST_F(ServersPageTest, AddAppendsANewServerThatSaveThenReaches)
{
    m_page->AddButton()->click();
    EXPECT_EQ(ListedNames(), (QStringList{"Alpha", "Beta", "New Server"}));
    // Save has not been clicked yet: Add itself writes the new entry, with its default name,
    // address and port, and selects it as row 2.
    std::vector<settings::ServerRecord> saved = Saved();
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[2].name, u"New Server");
    EXPECT_EQ(saved[2].address, kNewServerAddress);
    EXPECT_EQ(saved[2].port, 6667);
    EXPECT_FALSE(saved[2].ssl);
    EXPECT_EQ(m_page->NameBox()->text(), QStringLiteral("New Server"));
    EXPECT_EQ(m_page->List()->currentRow(), 2);

    m_page->NameBox()->selectAll();
    QTest::keyClicks(m_page->NameBox(), "Mine");
    // Save has to reach the entry that Add made. A count still at three shows that it was
    // overwritten and not appended a second time, and index 2 shows that it was the right one.
    m_page->SaveButton()->click();
    saved = Saved();
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[2].name, u"Mine") << "what is typed after Add is not lost";
}

// An edited entry is never dropped without a word: selecting another entry or adding one asks
// Save / Discard / Cancel, and each answer does what it says.
struct UnsavedCase {
    const char* name;
    const char* action;  // "select", "add" or "leave"
    engine::SaveChoice answer;
    std::u16string storedName;  // entry 0 on disk afterwards
    QString shownName;          // the editor's name box afterwards
    int row;                    // the list's current row afterwards
    bool left;                  // MayLeave's answer ("leave" only)
};

TEST_F(ServersPageTest, UnsavedEditsAreSavedDiscardedOrKeptAsTheUserSays)
{
    using C = engine::SaveChoice;
    // In select_cancel the list goes back to row 0 and the box still reads Edited while the file
    // says Alpha. In add_save the edit is written first and the new entry then lands behind Alpha
    // and Beta, so its row is 2. After leave_discard the box shows the stored name again.
    const UnsavedCase cases[] = {
        {"select_save", "select", C::Save, u"Edited", "Beta", 1, true},
        {"select_discard", "select", C::Discard, u"Alpha", "Beta", 1, true},
        {"select_cancel", "select", C::Cancel, u"Alpha", "Edited", 0, true},
        {"add_save", "add", C::Save, u"Edited", "New Server", 2, true},
        {"add_cancel", "add", C::Cancel, u"Alpha", "Edited", 0, true},
        {"leave_save", "leave", C::Save, u"Edited", "Edited", 0, true},
        {"leave_discard", "leave", C::Discard, u"Alpha", "Alpha", 0, true},
        {"leave_cancel", "leave", C::Cancel, u"Alpha", "Edited", 0, false},
    };
    for (const UnsavedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have stored Edited or added a third entry, so the file, the store
        // and the page are all put back before the next one.
        m_folder.Write(settings::kSettingsFileName, kTwoServers);
        settings::LoadSettings();
        m_page->Refresh();
        Select(0);
        m_page->NameBox()->selectAll();
        QTest::keyClicks(m_page->NameBox(), "Edited");
        EXPECT_TRUE(m_page->Model().HasUnsavedEdits());
        // Cleared after the set-up, so the count of one below covers just the action under test.
        m_services.saveChangesQuestions.clear();
        m_services.saveChangesAnswers = {c.answer};
        // Stays true for the select and add cases, which do not call MayLeave; their rows in the
        // table hold true to match.
        bool left = true;
        if (std::string_view(c.action) == "select") Select(1);
        if (std::string_view(c.action) == "add") m_page->AddButton()->click();
        if (std::string_view(c.action) == "leave") left = m_page->MayLeave();

        ASSERT_EQ(m_services.saveChangesQuestions.size(), 1u);
        // The question has to name the entry as it is stored. The name box already reads Edited,
        // so finding Alpha shows that the text does not come from there.
        EXPECT_NE(m_services.saveChangesQuestions[0].text.find(u"Alpha"), std::u16string::npos);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(Saved().at(0).name, c.storedName);
        EXPECT_EQ(m_page->NameBox()->text(), c.shownName);
        EXPECT_EQ(m_page->List()->currentRow(), c.row);
        // Asked once: what is left afterwards is either saved, dropped or still being edited.
        m_services.saveChangesAnswers.clear();
        // After Save or Discard nothing is unsaved, so the page may be left. After Cancel the edit
        // is still there and MayLeave must say no; this counts on the fake, with no answer queued,
        // not replying Save or Discard.
        EXPECT_EQ(m_page->MayLeave(), c.answer != C::Cancel);
    }
}

TEST_F(ServersPageTest, AnEntryWithoutEditsIsLeftWithoutAQuestion)
{
    Select(0);
    m_page->NameBox()->selectAll();
    // On the way the box holds A, Al and so on, which differ from the stored name. An edit
    // therefore has to be judged by comparing values, not by a mark set at the first key.
    QTest::keyClicks(m_page->NameBox(), "Alpha");  // typed back to what is stored
    Select(1);
    EXPECT_TRUE(m_page->MayLeave());
    EXPECT_TRUE(m_services.saveChangesQuestions.empty());
}

// Connect uses what the editor shows, and saves it, so the list and the file agree with the
// session that opened.
TEST_F(ServersPageTest, ConnectOnAnEditedEntrySavesItAndConnectsToWhatIsShown)
{
    m_page->AddButton()->click();
    m_page->AddressBox()->selectAll();
    // A single address makes the host picked on connecting certain, so the session can be compared
    // with it exactly.
    QTest::keyClicks(m_page->AddressBox(), "127.0.0.1");
    QTest::keyClicks(m_page->NickBox(), "mine");
    // Save is not clicked before this. Both the address and the nick are unsaved here, and Connect
    // has to write them to the entry as well as pass them to the session.
    m_page->ConnectButton()->click();
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0]->host, u"127.0.0.1");
    EXPECT_EQ(m_opened[0]->nickOnServer, u"mine");
    EXPECT_TRUE(m_services.saveChangesQuestions.empty()) << "Connect saves without asking";
    const std::vector<settings::ServerRecord> saved = Saved();
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[2].address, u"127.0.0.1");
    EXPECT_EQ(saved[2].nick, u"mine");
    // The name was not touched, so the list reads as it did after Add; a fourth name would mean
    // that Connect had stored a copy.
    EXPECT_EQ(ListedNames(), (QStringList{"Alpha", "Beta", "New Server"}));
}

// A new entry joins its favourites and reconnects after a drop; an entry of an older file does
// neither until ticked, and the ticks reach the file and the session.
TEST_F(ServersPageTest, NewEntriesJoinFavouritesAndReconnectOlderOnesKeepTheirWays)
{
    // Alpha has none of these attributes in the file, so this shows how a missing attribute reads:
    // all three are off. The entry that Add makes below has the first two on from the start.
    Select(0);
    EXPECT_FALSE(m_page->JoinFavoritesSwitch()->isChecked());
    EXPECT_FALSE(m_page->ReconnectSwitch()->isChecked());
    EXPECT_FALSE(m_page->ConnectAtStartSwitch()->isChecked());
    m_page->AddButton()->click();
    EXPECT_TRUE(m_page->JoinFavoritesSwitch()->isChecked());
    EXPECT_TRUE(m_page->ReconnectSwitch()->isChecked());
    EXPECT_FALSE(m_page->ConnectAtStartSwitch()->isChecked());
    m_page->FavoritesBox()->setFocus();
    // The second channel carries a key after a blank. The text is expected to come through the
    // file and into the session unchanged, neither split nor trimmed at that blank.
    QTest::keyClicks(m_page->FavoritesBox(), "#a,#b key");
    m_page->ConnectAtStartSwitch()->click();
    m_page->SaveButton()->click();
    const settings::ServerRecord saved = Saved().at(2);
    EXPECT_TRUE(saved.joinFavorites);
    EXPECT_TRUE(saved.reconnect);
    EXPECT_TRUE(saved.connectAtStart);
    EXPECT_EQ(saved.favoriteChannels, u"#a,#b key");

    // No Select is needed here, because a saved entry stays selected.
    m_page->ConnectButton()->click();
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_TRUE(m_opened[0]->joinFavorites);
    EXPECT_TRUE(m_opened[0]->reconnectOnDrop);
    EXPECT_EQ(m_opened[0]->favoriteChannels, u"#a,#b key");
}

// One run of Delete: the row selected before it, the user's reply, the names left in the list and
// whether the file changed.
struct DeleteCase {
    const char* name;
    int selectedRow;  // -1: none
    bool answer;
    QStringList remaining;
    bool saved;
};

TEST_F(ServersPageTest, DeleteAsksFirst)
{
    const std::vector<DeleteCase> cases = {
        {"no keeps everything", 0, false, {"Alpha", "Beta"}, false},
        {"yes removes the selected entry", 0, true, {"Beta"}, true},
        {"yes without a selection does nothing", -1, true, {"Alpha", "Beta"}, false},
    };
    for (const DeleteCase& c : cases) {
        m_folder.Write(settings::kSettingsFileName, kTwoServers);
        settings::LoadSettings();
        m_page->Refresh();
        // For row -1 nothing is selected here. The case before it ended with a delete, which
        // leaves no selection.
        if (c.selectedRow >= 0) {
            Select(c.selectedRow);
        }
        // Taken after the file is put back, so a difference later can come only from Delete.
        const std::string before = FileText();
        m_services.yesNoAnswers = {c.answer};
        m_services.questions.clear();
        m_page->Model().Delete();
        // The question is expected in the case without a selection too, so Delete asks before it
        // looks at what is selected, and a yes then has nothing to act on.
        ASSERT_EQ(m_services.questions.size(), 1u) << c.name;
        EXPECT_EQ(m_services.questions[0].title, u"Confirm") << c.name;
        EXPECT_EQ(m_services.questions[0].text, u"Are you sure?") << c.name;
        EXPECT_EQ(ListedNames(), c.remaining) << c.name;
        EXPECT_EQ(FileText() != before, c.saved) << c.name;
        if (c.saved) {
            EXPECT_EQ(Saved().size(), static_cast<size_t>(c.remaining.size())) << c.name;
            // The row below a deleted one must not slide into the editor; nothing is selected
            // afterwards.
            EXPECT_FALSE(m_page->Editor()->isVisible()) << c.name;
        }
    }
}

TEST_F(ServersPageTest, DeletingAnEntryDeletesTheCertificateOnlyItNamed)
{
    m_folder.Write(settings::kSettingsFileName,
                   R"(<e><Servers><s Name="Own" Address="o.example" Certificate="own.pem"/>)"
                   R"(<s Name="Twin" Address="t.example" Certificate="shared.pem"/>)"
                   R"(<s Name="Twin too" Address="t.example" Certificate="shared.pem"/>)"
                   R"(<s Name="Away" Address="w.example" Certificate="../settings.xml"/></Servers></e>)");
    std::filesystem::create_directory(m_folder.Path() / "certificates");
    // The content is not a real certificate. Whether a file is deleted with its entry goes by the
    // name in the records, not by what the file holds.
    m_folder.Write("certificates/own.pem", "key");
    m_folder.Write("certificates/shared.pem", "key");
    settings::LoadSettings();
    m_page->Refresh();
    // Sets a fresh yes on every call, because Delete asks once each time. Rows are counted in the
    // list as the earlier deletes left it.
    const auto deleteRow = [this](int row) {
        Select(row);
        m_services.yesNoAnswers = {true};
        m_page->Model().Delete();
    };

    deleteRow(0);
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path() / "certificates" / "own.pem"));
    // Twin has moved up to row 0 and goes now. Twin too still names shared.pem, so the file has to
    // stay.
    deleteRow(0);
    EXPECT_TRUE(std::filesystem::exists(m_folder.Path() / "certificates" / "shared.pem")) << "another entry names it";
    // The list is now Twin too, Away, so row 1 is Away. From the certificates folder its name
    // leads up into the data folder, and following it would remove a file there.
    deleteRow(1);
    EXPECT_TRUE(std::filesystem::exists(m_folder.Path() / settings::kSettingsFileName)) << "only a plain name is deleted";
    // Twin too was the last entry to name shared.pem, so this time the file goes with it.
    deleteRow(0);
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path() / "certificates" / "shared.pem"));
    EXPECT_TRUE(ListedNames().isEmpty());
}

TEST_F(ServersPageTest, SaveDoesNothingWhenTheEntryIsGoneFromTheDocument)
{
    Select(1);
    // Takes Beta out of the settings behind the page's back, while the page still has row 1
    // selected and its fields in the editor.
    settings::DeleteServer(1);
    // Read after the entry is gone, so the comparison covers Save alone. Save must neither bring
    // Beta back nor write its fields over Alpha.
    const std::string before = FileText();
    m_page->SaveButton()->click();
    EXPECT_EQ(FileText(), before);
}

TEST_F(ServersPageTest, ConnectOpensASessionCopiedFromTheEntry)
{
    // Alpha has one host. With Beta the host is picked at random from three, and the check on it
    // would depend on chance.
    Select(0);
    m_page->ConnectButton()->click();
    ASSERT_EQ(m_opened.size(), 1u);
    // The shared pointer in m_opened keeps the session alive for as long as this reference is
    // used.
    const engine::SERVER& session = *m_opened[0];
    EXPECT_EQ(session.displayName, u"Alpha");
    EXPECT_EQ(session.host, u"a.example") << "a single host is always used";
    EXPECT_EQ(session.port, 6667);
    EXPECT_FALSE(session.useTls);
    EXPECT_EQ(session.startupCommands, u"/join #x");
    EXPECT_EQ(session.group, u"G");
    EXPECT_FALSE(m_page->Model().AnyServerSelected()) << "a connected entry is deselected";
    EXPECT_FALSE(m_page->Editor()->isVisible());
}

TEST_F(ServersPageTest, ConnectWithoutAnAddressSaysSoAndOpensNothing)
{
    Select(0);
    m_page->AddressBox()->selectAll();
    // The whole text is selected, so one Delete key empties the box.
    QTest::keyClick(m_page->AddressBox(), Qt::Key_Delete);
    m_page->SaveButton()->click();
    m_page->ConnectButton()->click();
    EXPECT_TRUE(m_opened.empty());
    EXPECT_TRUE(m_page->MessageLabel()->isVisible());
    EXPECT_FALSE(m_page->MessageLabel()->text().isEmpty());
    // A successful Connect deselects the entry; a refused one must not, or the editor with the
    // missing address would be hidden.
    EXPECT_TRUE(m_page->Model().AnyServerSelected()) << "the entry stays selected to be fixed";
}

TEST_F(ServersPageTest, PortAndSslAreAnnouncedOnlyWhenTheyChange)
{
    Select(1);
    std::vector<std::string> raised;
    // Set after the selection, so the changes made while loading Beta are not recorded.
    m_page->Model().SetPropertyChanged([&](std::string_view name) { raised.emplace_back(name); });
    // 6697 and true are what Beta already holds, so neither setter has anything to announce.
    m_page->Model().SetPROP_Port(6697);
    m_page->Model().SetPROP_SSL(true);
    EXPECT_TRUE(raised.empty());
    m_page->Model().SetPROP_Port(6698);
    m_page->Model().SetPROP_SSL(false);
    // Comparing the whole vector checks that each name came once and in the order of the two
    // calls.
    EXPECT_EQ(raised, (std::vector<std::string>{"PROP_Port", "PROP_SSL"}));
}

// The port box shows what the editor holds: a stored port no connection can use reads as the
// default, and the box's range is the range the editor keeps.
TEST_F(ServersPageTest, ThePortBoxShowsThePortTheEditorKeeps)
{
    // Port 0 is just below the usable range of 1 to 65535, and 70000 is above it.
    m_folder.Write(settings::kSettingsFileName,
                   "<e><Servers><s Name=\"Zero\" Address=\"z.example\" Port=\"0\"/>"
                   "<s Name=\"Big\" Address=\"b.example\" Port=\"70000\"/></Servers></e>");
    settings::LoadSettings();
    m_page->Refresh();
    for (int row : {0, 1}) {
        Select(row);
        // A bad port is replaced, not cut to the nearest limit: 70000 gives 6667 and not 65535.
        EXPECT_EQ(m_page->Model().PROP_Port(), 6667) << row;
        EXPECT_EQ(m_page->PortBox()->value(), m_page->Model().PROP_Port()) << row;
    }
    // A spin box silently forces a value into its own range. If that range differed from the
    // editor's, the box would show a number that the editor does not hold.
    EXPECT_EQ(m_page->PortBox()->minimum(), 1);
    EXPECT_EQ(m_page->PortBox()->maximum(), 65535);
    m_page->Model().SetPROP_Port(0);
    EXPECT_EQ(m_page->Model().PROP_Port(), 6667);
    // The top of the range is accepted as it is, and a value set on the model has to reach the
    // box.
    m_page->Model().SetPROP_Port(65535);
    EXPECT_EQ(m_page->PortBox()->value(), 65535);
}

TEST_F(ServersPageTest, AddressesShowInTooltipsAsText)
{
    // The XML escapes are undone on loading, so the address itself is <img width=20000>,a&b, which
    // Qt would take for markup if it were put in a tooltip as it stands.
    m_folder.Write(settings::kSettingsFileName,
                   "<e><Servers><s Name=\"X\" Address=\"&lt;img width=20000&gt;,a&amp;b\"/></Servers></e>");
    settings::LoadSettings();
    m_page->Refresh();
    const QString tip = m_page->List()->item(0)->toolTip();
    // Renders the tooltip as Qt would and takes the plain text back out, so the check is on what
    // the user reads, not on how the tooltip is escaped.
    QTextDocument shown;
    shown.setHtml(tip);
    // The escaping works only if Qt treats the tooltip as rich text. Taken as plain text, it would
    // show the escapes themselves.
    EXPECT_TRUE(Qt::mightBeRichText(tip));
    EXPECT_EQ(shown.toPlainText(), QStringLiteral("<img width=20000>,a&b"));
}

TEST_F(ServersPageTest, DraggingTheSplitterWidensTheListColumn)
{
    Select(0);
    QWidget* listColumn = m_page->List()->parentWidget();
    // Selecting has just shown the editor. Pending layout work has to run first, or the width
    // taken as the start could still change.
    QApplication::processEvents();
    const int before = listColumn->width();
    controls::Resizer* bar = m_page->Splitter();
    ASSERT_TRUE(bar->isVisible());
    const QPointF start(bar->width() / 2.0, bar->height() / 2.0);
    // A drag in three steps: press at the middle of the bar, move 40 pixels to the right, release
    // there. The last column is the buttons still held after the event, hence none for the
    // release.
    for (const auto& [type, x, buttons] : {std::tuple{QEvent::MouseButtonPress, 0.0, Qt::LeftButton},
                                           std::tuple{QEvent::MouseMove, 40.0, Qt::LeftButton},
                                           std::tuple{QEvent::MouseButtonRelease, 40.0, Qt::NoButton}}) {
        const QPointF at = start + QPointF(x, 0);
        QMouseEvent event(type, at, bar->mapTo(bar->window(), at), bar->mapToGlobal(at), Qt::LeftButton,
                          Qt::MouseButtons(buttons), Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
    }
    EXPECT_EQ(m_page->Model().V1(), 40);
    EXPECT_EQ(m_page->Model().VV1(), GridLength::Pixels(before + 40));
    // The model has the new width at once; the widget gets it when the layout runs, so events are
    // processed before it is measured.
    QApplication::processEvents();
    EXPECT_EQ(listColumn->width(), before + 40);
}

TEST_F(ServersPageTest, LoginFieldsAreSavedAndShownAgain)
{
    Select(0);
    m_page->SaslAccountBox()->setFocus();
    QTest::keyClicks(m_page->SaslAccountBox(), "alpha-account");
    m_page->SaslPasswordBox()->setFocus();
    QTest::keyClicks(m_page->SaslPasswordBox(), "sasl-secret");
    m_page->SaslPlainInClearSwitch()->click();
    // Alpha has no such attributes in the file, so both switches start off and one click turns
    // each on.
    m_page->ReconnectSwitch()->click();
    m_page->SaveButton()->click();

    const std::vector<settings::ServerRecord> saved = Saved();
    EXPECT_EQ(saved[0].saslAccount, u"alpha-account");
    EXPECT_EQ(saved[0].saslPassword, u"sasl-secret");
    EXPECT_TRUE(saved[0].saslPlainInClear);
    EXPECT_TRUE(saved[0].reconnect);
    EXPECT_FALSE(saved[0].saslExternal);
    // The record above gives the password in clear after unsealing, so the raw file is searched
    // for it.
    EXPECT_EQ(FileText().find("sasl-secret"), std::string::npos) << "the SASL password is never on disk in clear";
    EXPECT_EQ(m_page->SaslPasswordBox()->echoMode(), QLineEdit::Password);

    // Beta's empty fields clear the boxes, so what appears on going back to Alpha was loaded from
    // the entry and is not left over from typing.
    Select(1);
    EXPECT_TRUE(m_page->SaslAccountBox()->text().isEmpty());
    EXPECT_FALSE(m_page->ReconnectSwitch()->isChecked());
    Select(0);
    EXPECT_EQ(m_page->SaslAccountBox()->text(), QStringLiteral("alpha-account"));
    EXPECT_EQ(m_page->SaslPasswordBox()->text(), QStringLiteral("sasl-secret"));
    EXPECT_TRUE(m_page->SaslPlainInClearSwitch()->isChecked());
    EXPECT_TRUE(m_page->ReconnectSwitch()->isChecked());
}

// An entry's own proxy is kept (its password sealed) and reaches the session; the global one
// applies to entries that name none, and "No proxy" overrides it.
TEST_F(ServersPageTest, ProxyChoicesAreSavedAndReachTheSession)
{
    // Written after the page was built in SetUp, yet a session opened later is expected to use it,
    // so the global proxy cannot be a copy taken when the page was made.
    settings::WriteGlobalProxy({settings::ProxyType::Http, u"global.example", 3128, u"", u""});
    Select(0);
    EXPECT_TRUE(m_page->ProxyKindBox()->isVisible());
    EXPECT_FALSE(m_page->ProxyAddressBox()->isVisible()) << "the address is for an entry's own proxy";
    m_page->ProxyKindBox()->setCurrentIndex(2);  // SOCKS5 of its own
    EXPECT_TRUE(m_page->ProxyAddressBox()->isVisible());
    m_page->ProxyAddressBox()->setFocus();
    // One box takes both parts: the text before the colon becomes the host and 9050 the port, as
    // the record below shows.
    QTest::keyClicks(m_page->ProxyAddressBox(), "127.0.0.1:9050");
    m_page->SaveButton()->click();
    const std::vector<settings::ServerRecord> saved = Saved();
    EXPECT_EQ(saved[0].proxyChoice, settings::ProxyChoice::Own);
    EXPECT_EQ(saved[0].proxy, (settings::ProxySetting{settings::ProxyType::Socks5, u"127.0.0.1", 9050, u"", u""}));
    // The file holds the proxy as a single address with its kind as the scheme; without a login
    // there is no user part in it.
    EXPECT_NE(FileText().find("Proxy=\"socks5://127.0.0.1:9050\""), std::string::npos);

    Select(0);
    m_page->ConnectButton()->click();
    // Connecting deselected Alpha, so Beta is chosen explicitly for the second session. It has no
    // proxy of its own.
    Select(1);
    m_page->ConnectButton()->click();
    ASSERT_EQ(m_opened.size(), 2u);
    EXPECT_EQ(m_opened[0]->proxy.kind, engine::ProxyKind::Socks5);
    EXPECT_EQ(m_opened[0]->proxy.port, 9050);
    EXPECT_EQ(m_opened[1]->proxy.kind, engine::ProxyKind::HttpConnect) << "an entry without its own takes the global one";
    EXPECT_EQ(m_opened[1]->proxy.host, "global.example");

    Select(1);
    // Not saved by hand: Connect takes the choice from the editor. The global proxy is still set,
    // so None shows that the entry's choice wins over it.
    m_page->ProxyKindBox()->setCurrentIndex(1);  // no proxy
    m_page->ConnectButton()->click();
    ASSERT_EQ(m_opened.size(), 3u);
    EXPECT_EQ(m_opened[2]->proxy.kind, engine::ProxyKind::None);
}

TEST_F(ServersPageTest, TickingExternalMakesTheCertificateOnceAndCopyTakesItsFingerprint)
{
    Select(0);
    EXPECT_FALSE(m_page->FingerprintLabel()->isVisible());
    m_page->SaslExternalSwitch()->click();
    ASSERT_TRUE(m_page->FingerprintLabel()->isVisible());
    // The label shows the fingerprint with blanks in it. Without them it must be 64 lower-case hex
    // digits, which is 32 bytes.
    const QString fingerprint = m_page->FingerprintLabel()->text().remove(QLatin1Char(' '));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(fingerprint).hasMatch()) << fingerprint.toStdString();
    EXPECT_FALSE(m_page->CertificateMessageLabel()->isVisible());

    // Save has not been clicked. If the name were not stored at once, leaving the entry now would
    // lose track of the file just made.
    const std::u16string file = Saved()[0].certificate;
    ASSERT_FALSE(file.empty()) << "the name is stored as soon as the certificate is made";
    EXPECT_TRUE(std::filesystem::is_regular_file(m_folder.Path() / "certificates" / std::filesystem::path(file)));

    m_page->CopyButton()->click();
    // Compared with the text without blanks, so the copy is the bare digits and not the label as
    // shown.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), fingerprint);

    // Unticking hides the fingerprint but has to keep the certificate, because ticking again must
    // show the same one.
    m_page->SaslExternalSwitch()->click();
    EXPECT_FALSE(m_page->FingerprintLabel()->isVisible());
    m_page->SaslExternalSwitch()->click();
    EXPECT_EQ(m_page->FingerprintLabel()->text().remove(QLatin1Char(' ')), fingerprint) << "ticked again: the same certificate";
    m_page->SaveButton()->click();
    // Through Beta and back, so the fingerprint has to be worked out again from the stored file
    // name.
    Select(1);
    Select(0);
    EXPECT_EQ(m_page->FingerprintLabel()->text().remove(QLatin1Char(' ')), fingerprint);
    EXPECT_EQ(Saved()[0].certificate, file);
    // Counts the files in the folder. Ticking twice, saving and selecting again must not have made
    // a second certificate.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.Path() / "certificates"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(ServersPageTest, CertificateThatCannotBeReadIsToldAndLeftAsItIs)
{
    // Two ways for a named certificate to be unusable: the file exists but holds no certificate,
    // or the name points outside the certificates folder.
    m_folder.Write(settings::kSettingsFileName,
                   R"(<e><Servers><s Name="Own" Address="o.example" SaslExternal="1" Certificate="bad.pem"/>)"
                   R"(<s Name="Away" Address="w.example" SaslExternal="1" Certificate="../settings.xml"/>)"
                   "</Servers></e>");
    std::filesystem::create_directory(m_folder.Path() / "certificates");
    m_folder.Write("certificates/bad.pem", "not a certificate");
    settings::LoadSettings();
    m_page->Refresh();
    for (const auto& [row, named] : {std::pair{0, "bad.pem"}, std::pair{1, "../settings.xml"}}) {
        Select(row);
        EXPECT_TRUE(m_page->SaslExternalSwitch()->isChecked()) << row;
        EXPECT_FALSE(m_page->FingerprintLabel()->isVisible()) << row;
        EXPECT_TRUE(m_page->CertificateMessageLabel()->isVisible()) << row;
        // The message has to quote the name from the entry, so the user can tell which file is
        // meant.
        EXPECT_TRUE(m_page->CertificateMessageLabel()->text().contains(QLatin1String(named))) << row;
        // Ticking again asks for the certificate anew: still not made over the named file.
        m_page->SaslExternalSwitch()->click();
        // The click before unticked the switch and this one ticks it, which is the step that makes
        // a certificate for an entry without one.
        m_page->SaslExternalSwitch()->click();
        EXPECT_TRUE(m_page->CertificateMessageLabel()->isVisible()) << row;
    }
    // Neither the file nor the name in the entry may be replaced: the file could be a damaged key
    // that the user still wants to recover.
    EXPECT_EQ(m_folder.Read("certificates/bad.pem"), "not a certificate");
    EXPECT_EQ(Saved()[0].certificate, u"bad.pem");
}

TEST_F(ServersPageTest, ConnectMakesTheCertificateAnExternalEntryLacks)
{
    // The entry asks for an external login but has no Certificate attribute, so there is nothing
    // to present until one is made.
    m_folder.Write(settings::kSettingsFileName,
                   R"(<e><Servers><s Name="Own" Address="o.example" SaslAccount="me" SaslExternal="1")"
                   R"( SaslPlainInClear="1" Reconnect="1"/></Servers></e>)");
    settings::LoadSettings();
    m_page->Refresh();
    Select(0);
    EXPECT_TRUE(m_page->FingerprintLabel()->text().isEmpty()) << "selecting alone makes nothing";
    m_page->ConnectButton()->click();
    ASSERT_EQ(m_opened.size(), 1u);
    const engine::SERVER& session = *m_opened[0];
    EXPECT_FALSE(session.certificateFile.empty());
    // The name has to reach both places. If the session alone had it, the next Connect would make
    // another certificate with another fingerprint.
    EXPECT_EQ(Saved()[0].certificate, session.certificateFile);
    EXPECT_TRUE(session.saslExternal);
    EXPECT_EQ(session.saslAccount, u"me");
    EXPECT_TRUE(session.saslPlainInClear);
    EXPECT_TRUE(session.reconnectOnDrop);
}

TEST(HostChoice, SplitsAddressLists)
{
    struct Case {
        const char* name;
        std::u16string address;
        std::vector<std::u16string> hosts;
    };
    // Pieces are cut at commas, trimmed of blanks and dropped when nothing is left. So " a , b"
    // gives a and b, and " , ," gives three blank pieces and an empty list.
    const std::vector<Case> cases = {
        {"one", u"a", {u"a"}},
        {"three", u"a,b,c", {u"a", u"b", u"c"}},
        {"trailing comma", u"a,b,", {u"a", u"b"}},
        {"blanks around names", u" a , b", {u"a", u"b"}},
        {"empty piece inside", u"a,,b", {u"a", u"b"}},
        {"empty", u"", {}},
        {"only commas and blanks", u" , ,", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitAddresses(c.address), c.hosts) << c.name;
    }
}

TEST(HostChoice, EachOfThreeHostsIsEquallyLikely)
{
    const std::vector<std::u16string> hosts = {u"a", u"b", u"c"};
    std::map<std::u16string, int> counts;
    constexpr int kDraws = 30000;
    for (int i = 0; i < kDraws; ++i) {
        ++counts[PickHost(hosts, HostGenerator())];
    }
    // A host that was never picked has no key in the map, and the loop below would pass over it,
    // so the number of keys is checked first.
    ASSERT_EQ(counts.size(), 3u);
    // Each count is binomial with mean 10000 and deviation about 82; 600 is over seven of them.
    for (const auto& [host, count] : counts) {
        EXPECT_NEAR(count, kDraws / 3, 600);
    }
    // An empty list gives an empty name and must not be indexed. It is what SplitAddresses returns
    // for an address of nothing but commas and blanks.
    EXPECT_EQ(PickHost({}, HostGenerator()), u"");
}

}  // namespace
}  // namespace parlix::pages
