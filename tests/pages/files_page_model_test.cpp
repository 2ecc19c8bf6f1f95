// The files page's view-model over the real files list: entries built from records, accepting
// into a file in a temporary folder from a loopback peer, the save name it suggests, targets that
// exist, and cancelling.
#include "pages/files/model/files_page_model.h"

#include "dcc/file_peer.h"
#include "dcc/offer_intake.h"
#include "dcc/transfers.h"
#include "engine/session/chat_page_model.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/outgoing_queue.h"
#include "engine/session/server.h"
#include "pages/files_page_fixture.h"
#include "support/queue_dispatcher.h"
#include "support/stored_lines.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace parlix::pages {
namespace {

using dcc::test::FilePeer;

// The model runs here against the real files list, with only the user's answers scripted. Workers
// hand their results over as tasks posted to m_dispatcher, and those run only while a test drains
// it. So a test either drains until a condition holds or sees just what happened synchronously
// inside the call.
class FilesPageModelTest : public test::FilesPageFixture {
protected:
    void SetUp() override
    {
        FilesPageFixture::SetUp();
        // Set after the base SetUp, so m_raised starts empty and holds only what the test itself
        // causes. The model announces a change of its list with an empty name, which is why the
        // tests compare with a vector holding one "".
        m_model.SetPropertyChanged([this](std::string_view name) { m_raised.emplace_back(name); });
    }

    // Every posted task has run once the worker's reveal reached the UI services.
    bool WaitForReveal() { return m_dispatcher.DrainUntil([this] { return !m_services.revealed.empty(); }); }

    // Declared before m_model, whose initializer takes a reference to it. Members are destroyed in
    // reverse order, so the dispatcher also outlives the model. The UI services live in the base
    // class and therefore exist earlier still.
    parlix::test::QueueDispatcher m_dispatcher;
    FilesPageModel m_model{m_services, m_dispatcher};
    std::vector<std::string> m_raised;
};

// A predictable pattern: byte i is i * 31 + 5 cut to eight bits, so it starts 5, 36, 67. As 31 is
// odd, the values repeat only after 256 bytes, and a swapped or slightly shifted piece shows up in
// a comparison. A shorter result is the prefix of a longer one.
std::string Bytes(std::size_t count)
{
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(i * 31 + 5);
    return bytes;
}

TEST_F(FilesPageModelTest, EntriesShowTheOffersInOrderOfArrival)
{
    // An offer carries its IPv4 address as one decimal number: 3232235777 is 192 * 2^24 + 168 *
    // 2^16 + 1 * 2^8 + 1, shown as 192.168.1.1. The words after it are the port, 995, and the
    // size, 100.
    dcc::RecordOffer(Nick(u"bob"), "DCC TSEND report.pdf 3232235777 995 100\x01");
    dcc::RecordOffer(Nick(u"carol"), "DCC TSEND song.ogg 2130706433 4000 0\x01");

    const std::vector<engine::ListItem> entries = m_model.TheFiles();
    ASSERT_EQ(entries.size(), 2u);
    const engine::ListItem& first = entries[0];
    EXPECT_EQ(first.Ptr, dcc::Records()[0]->Identity());
    EXPECT_EQ(first.Name1, u"bob");
    EXPECT_EQ(first.Name2, u"report.pdf");
    EXPECT_EQ(first.Name3, u"192.168.1.1:995");
    EXPECT_EQ(first.Name4, u"") << "no state before a transfer starts";
    EXPECT_EQ(first.Name5, u"private network");
    EXPECT_EQ(first.File_Size(), 100u);
    EXPECT_EQ(first.File_SizeCompleted(), 0u);
    EXPECT_EQ(first.File_RemotePort(), 995);
    EXPECT_EQ(first.File_RemoteName(), u"report.pdf");
    EXPECT_TRUE(first.IsPending());
    EXPECT_EQ(first.ProgressValue(), 0.0);
    EXPECT_EQ(entries[1].Name1, u"carol");
    EXPECT_EQ(entries[1].Name3, u"127.0.0.1:4000");
    EXPECT_EQ(entries[1].Name5, u"loopback: this computer");
    EXPECT_FALSE(m_model.AnyRunning());
}

TEST_F(FilesPageModelTest, AcceptReceivesTheFileRevealsItAndShowsItComplete)
{
    const std::string sent = Bytes(123457);
    FilePeer peer(sent, FilePeer::Then::Close);
    const std::uint64_t tag = Offer("notes.txt", peer.Port(), static_cast<std::int64_t>(sent.size()));
    const std::u16string target = m_folder.File("received.txt").u16string();
    m_services.yesNoAnswers.push_back(true);  // the peer is on this computer
    m_services.saveAnswers.push_back(target);

    // The scripted answers must be queued before this call, because Accept puts its question and
    // opens the save dialog before it returns. Everything up to the next drain checks that
    // synchronous part; the reveal comes later, through the dispatcher.
    m_model.Accept(tag);
    ASSERT_EQ(m_services.saveDialogs.size(), 1u);
    EXPECT_EQ(m_services.saveDialogs[0].text, u"notes.txt");
    EXPECT_TRUE(m_services.saveDialogsNeverReplace[0]) << "no replace question for a file never replaced";
    EXPECT_EQ(m_services.saveDialogs[0].title, u"Save the offered file (an existing file is never replaced)");
    EXPECT_EQ(m_raised, std::vector<std::string>{""}) << "the entry shows its transfer at once";
    EXPECT_FALSE(m_model.TheFiles()[0].IsPending());

    ASSERT_TRUE(WaitForReveal());
    EXPECT_EQ(m_services.revealed, std::vector<std::u16string>{target});
    EXPECT_EQ(m_folder.Read("received.txt"), sent);
    const engine::ListItem entry = m_model.TheFiles().at(0);
    EXPECT_EQ(entry.ProgressValue(), 1.0);
    EXPECT_EQ(entry.File_SizeCompleted(), sent.size());
    EXPECT_TRUE(entry.IsRunning()) << "File_Status 1: the state shows instead of Save as...";
    EXPECT_EQ(entry.Name4, u"Complete");
    EXPECT_FALSE(m_model.AnyRunning());

    // Open hands the file to the desktop; when the desktop cannot, the user is told.
    m_model.Open(tag);
    EXPECT_EQ(m_services.opened, std::vector<std::u16string>{target});
    // The same file is opened a second time with the desktop refusing. Only this attempt may add a
    // message, so the count of one also shows that the successful Open before it said nothing.
    m_services.openSucceeds = false;
    m_model.Open(tag);
    ASSERT_EQ(m_services.messages.size(), 1u);
    EXPECT_NE(m_services.messages[0].text.find(target), std::u16string::npos);
    m_model.ShowInFolder(tag);
    // The target stands here twice: once from the reveal at the end of the transfer, once from
    // ShowInFolder.
    EXPECT_EQ(m_services.revealed, (std::vector<std::u16string>{target, target}));
}

// Only a file received whole is opened or shown: not an offer, a failed transfer or a file of ours.
TEST_F(FilesPageModelTest, OpenAndShowInFolderTakeOnlyWholeReceivedFiles)
{
    dcc::test::RefusingPort refusing;
    // This offer is never accepted, so it stays a plain offer. The one yes and the one save path
    // queued below are both meant for the second offer, whose port refuses the connection.
    const std::uint64_t offered = Offer("a.txt", 1, 3);
    const std::uint64_t failed = Offer("b.txt", refusing.Port(), 3);
    m_services.yesNoAnswers.push_back(true);
    m_services.saveAnswers.push_back(m_folder.File("b.txt").u16string());
    m_model.Accept(failed);
    ASSERT_TRUE(m_dispatcher.DrainUntil([&] { return dcc::Find(failed)->state == dcc::kFailed; }));
    m_folder.Write("mine.txt", "abc");
    std::uint64_t outgoing = 0;
    ASSERT_EQ(dcc::SendFileFrom("127.0.0.1", Nick(u"carol"), m_folder.File("mine.txt").u16string(),
                                [](const std::string&) { return true; }, {}, {}, &outgoing),
              dcc::SendResult::Offered);
    // Compared as a count and not as an empty list, since a transfer that ended may already have
    // caused a reveal of its own; only a reveal added by the loop below counts.
    const std::size_t revealed = m_services.revealed.size();
    // Four kinds of tag: a waiting offer, a failed transfer, a file being sent out, and 0, which
    // is none of the three identities made here.
    for (const std::uint64_t tag : {offered, failed, outgoing, std::uint64_t{0}}) {
        m_model.Open(tag);
        m_model.ShowInFolder(tag);
    }
    EXPECT_TRUE(m_services.opened.empty());
    EXPECT_EQ(m_services.revealed.size(), revealed);
}

TEST_F(FilesPageModelTest, AStalledTransferRunsUntilCancelled)
{
    // The peer sends 10 of the 1000 offered bytes and keeps the connection open, so the transfer
    // neither completes nor sees its connection closed. That holds it in the running state for as
    // long as the test needs.
    FilePeer peer(Bytes(10), FilePeer::Then::StayOpen);
    const std::uint64_t tag = Offer("big.iso", peer.Port(), 1000);
    m_services.yesNoAnswers.push_back(true);
    m_services.saveAnswers.push_back(m_folder.File("big.iso").u16string());
    m_model.Accept(tag);
    // Waits for the bytes before looking at the state: the worker receives on its own, so right
    // after Accept the progress could still be anything from 0 to 10.
    ASSERT_TRUE(m_dispatcher.DrainUntil([this] { return m_model.TheFiles()[0].File_SizeCompleted() == 10; }));
    EXPECT_EQ(m_model.TheFiles()[0].Name4, u"Receiving");
    EXPECT_TRUE(m_model.AnyRunning());

    m_model.Cancel(tag);
    EXPECT_TRUE(m_model.TheFiles().empty());
    EXPECT_FALSE(m_model.AnyRunning());
    EXPECT_EQ(m_folder.Read("big.iso"), Bytes(10)) << "what came stays on disk";
    // Lets any task the worker posted before the cancel run first; without this the empty list of
    // reveals could merely mean that nobody had drained the queue.
    m_dispatcher.Drain();
    EXPECT_TRUE(m_services.revealed.empty()) << "a cancelled transfer opens no file manager";
}

// Accepts that start nothing: the offer stays offered and shows "Save as..." again.
struct NothingStartedCase {
    const char* name;
    std::string offeredName;
    bool confirmLocal;   // the answer to "accept an offer from this computer?"
    // When false, no path is queued for the save dialog, and the UI services fake then acts as a
    // user who cancels. Where the local offer is declined the value makes no difference, as no
    // dialog opens.
    bool answerDialog;   // false: the user cancels the dialog
    bool targetExists;   // a file is already at the chosen path
    // Compared only when confirmLocal is true; the declined row leaves it empty because no dialog
    // exists to suggest anything.
    std::u16string expectedSuggestion;
    bool expectMessage;  // the user is told why nothing started
};

// The suggestions are derived from the offered names: "../../.bashrc" loses its folders and then
// its leading dot, leaving "bashrc". The bytes E2 80 AE are U+202E in UTF-8, a control that
// reverses the direction of the text after it; it is dropped, so "photogpj.exe" shows its real
// ending.
const NothingStartedCase kNothingStarted[] = {
    {"LocalOfferDeclined", "photo.jpg", false, true, false, u"", false},
    {"DialogCancelled", "photo.jpg", true, false, false, u"photo.jpg", false},
    {"FoldersAndLeadingDotsAreNotSuggested", "../../.bashrc", true, false, false, u"bashrc", false},
    {"DirectionControlsAreNotSuggested", "photo\xE2\x80\xAEgpj.exe", true, false, false, u"photogpj.exe", false},
    {"ExistingTargetIsNeverWritten", "photo.jpg", true, true, true, u"photo.jpg", true},
};

class FilesPageModelNothingStarted : public FilesPageModelTest,
                                     public ::testing::WithParamInterface<NothingStartedCase> {};

TEST_P(FilesPageModelNothingStarted, LeavesTheOfferWaiting)
{
    const NothingStartedCase& c = GetParam();
    FilePeer peer("new bytes", FilePeer::Then::Close);
    const std::uint64_t tag = Offer(c.offeredName, peer.Port(), 9);
    if (c.targetExists) m_folder.Write("target", "old");
    m_services.yesNoAnswers.push_back(c.confirmLocal);
    if (c.answerDialog) m_services.saveAnswers.push_back(m_folder.File("target").u16string());

    m_model.Accept(tag);
    // Holds for each row, since the peer is always on the loopback address: the question about the
    // address comes before the save dialog, so a declined offer never gets as far as choosing a
    // file.
    ASSERT_EQ(m_services.questions.size(), 1u) << "the peer is on this computer";
    ASSERT_EQ(m_services.saveDialogs.size(), c.confirmLocal ? 1u : 0u);
    if (c.confirmLocal) {
        EXPECT_EQ(m_services.saveDialogs[0].text, c.expectedSuggestion);
    }
    EXPECT_FALSE(dcc::Records()[0]->WorkerStarted());
    EXPECT_TRUE(m_model.TheFiles()[0].IsPending());
    EXPECT_FALSE(peer.Connected());
    EXPECT_EQ(m_services.messages.size(), c.expectMessage ? 1u : 0u);
    // The old content must survive and the message must name the path, so that the user knows
    // which file stood in the way.
    if (c.targetExists) {
        EXPECT_EQ(m_folder.Read("target"), "old");
        EXPECT_NE(m_services.messages.at(0).text.find(m_folder.File("target").u16string()), std::u16string::npos);
    }
}

// The name of each row becomes part of the test's name, so it must be unique and consist of
// letters, digits and underscores only; googletest rejects others.
INSTANTIATE_TEST_SUITE_P(Cases, FilesPageModelNothingStarted, ::testing::ValuesIn(kNothingStarted),
                         [](const auto& info) { return std::string(info.param.name); });

// Accepting connects to the offered address: one that is not on the internet reaches this
// computer or the local network, so the user is asked first, with the kind of address named.
TEST_F(FilesPageModelTest, OffersFromAddressesOffTheInternetAreAskedAbout)
{
    const struct {
        const char* name;
        const char* address;  // as an offer carries it
        const char16_t* shownKind;  // empty: not asked
    } cases[] = {
        {"internet", "134744072", u""},                        // 8.8.8.8
        {"loopback", "2130706433", u"loopback: this computer"},  // 127.0.0.1
        {"private", "167772161", u"private network"},          // 10.0.0.1
        {"link_local", "2851995649", u"link-local network"},   // 169.254.0.1
        {"provider", "1681915905", u"provider's shared network"},  // 100.64.0.1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the questions and dialogs of the previous case by assigning to the same object
        // the model was built with. The files list is not cleared between cases, so the lines
        // below look at its last record.
        m_services = {};
        dcc::RecordOffer(Nick(u"mallory"), std::string("DCC TSEND \"a\xE2\x80\xAEtxt.exe\" ") + c.address + " 6379 10\x01");
        const std::uint64_t tag = dcc::Records().back()->Identity();
        const std::u16string kind = c.shownKind;
        EXPECT_EQ(m_model.TheFiles().back().Name5, kind);

        // Used up only where a question is asked. The internet address goes straight to the save
        // dialog, which has no answer queued and counts as cancelled, so no worker starts in
        // either situation.
        m_services.yesNoAnswers.push_back(false);
        m_model.Accept(tag);
        EXPECT_EQ(m_services.questions.size(), kind.empty() ? 0u : 1u);
        EXPECT_EQ(m_services.saveDialogs.size(), kind.empty() ? 1u : 0u) << "declined: no dialog";
        if (!kind.empty()) {
            const std::u16string& question = m_services.questions[0].text;
            for (const std::u16string_view part : {std::u16string_view(u"mallory"), std::u16string_view(u"a<U+202E>txt.exe"),
                                                   std::u16string_view(u":6379"), std::u16string_view(kind)}) {
                EXPECT_NE(question.find(part), std::u16string::npos) << std::string(part.begin(), part.end());
            }
        }
        EXPECT_FALSE(dcc::Records().back()->WorkerStarted());
    }
}

TEST_F(FilesPageModelTest, NamesShowTheirDirectionControlsEscaped)
{
    // The literal is split after AE because a hex escape takes in as many hex digits as follow,
    // and the "f" of "fdp" is one. The quotes belong to the offer and are not part of the name.
    Offer("\"invoice\xE2\x80\xAE" "fdp.exe\"", 1, 1);
    const engine::ListItem entry = m_model.TheFiles().at(0);
    EXPECT_EQ(entry.Name2, u"invoice<U+202E>fdp.exe");
    EXPECT_EQ(entry.File_RemoteName(), u"invoice\u202Efdp.exe") << "the name as offered";
}

std::vector<std::u16string> Names(const RowsStep& step)
{
    std::vector<std::u16string> names;
    for (const FileRow& row : step.rows) names.push_back(row.entry.Name2);
    return names;
}

// The steps a page applies: new records as one insert, removals where they were, moved-on
// transfers as changes, nothing when nothing changed.
TEST_F(FilesPageModelTest, UpdateDescribesOnlyWhatChanged)
{
    // Each Update reports the difference from the rows the previous Update left behind, so calling
    // it also moves that starting point on. A second call with nothing new in between gives no
    // steps.
    EXPECT_TRUE(m_model.Update().empty());
    const std::uint64_t a = Offer("a", 1, 1);
    const std::uint64_t b = Offer("b", 1, 1);
    Offer("c", 1, 1);
    std::vector<RowsStep> steps = m_model.Update();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, RowsStep::Kind::Insert);
    EXPECT_EQ(steps[0].first, 0);
    EXPECT_EQ(steps[0].count, 3);
    EXPECT_EQ(Names(steps[0]), (std::vector<std::u16string>{u"a", u"b", u"c"}));
    EXPECT_TRUE(m_model.Update().empty());

    // Only the net result is described. The rows go from a, b, c to c, d, e: first the removal of
    // two rows from 0, then an insert at 1, because c is the only row left by then. Steps must be
    // applied in order, as each position assumes the earlier ones were done.
    m_model.Cancel(b);
    Offer("d", 1, 1);
    Offer("e", 1, 1);
    m_model.Cancel(a);
    steps = m_model.Update();
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].kind, RowsStep::Kind::Remove);
    EXPECT_EQ(steps[0].first, 0);
    EXPECT_EQ(steps[0].count, 2) << "a and b, once the first is gone both leave from row 0";
    EXPECT_EQ(steps[1].kind, RowsStep::Kind::Insert);
    EXPECT_EQ(steps[1].first, 1);
    EXPECT_EQ(Names(steps[1]), (std::vector<std::u16string>{u"d", u"e"}));

    FilePeer peer(Bytes(10), FilePeer::Then::StayOpen);
    const std::uint64_t f = Offer("f", peer.Port(), 1000);
    // Takes the insert of f out of the way, so that the next Update has only the progress of the
    // transfer to report. The rows are then c, d, e, f, which puts the change at row 3.
    m_model.Update();
    m_services.yesNoAnswers.push_back(true);
    m_services.saveAnswers.push_back(m_folder.File("f").u16string());
    m_model.Accept(f);
    ASSERT_TRUE(m_dispatcher.DrainUntil([] { return dcc::Records().back()->bytesReceived == 10; }));
    steps = m_model.Update();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, RowsStep::Kind::Change);
    EXPECT_EQ(steps[0].first, 3);
    EXPECT_EQ(steps[0].rows.at(0).entry.File_SizeCompleted(), 10u);
    EXPECT_EQ(steps[0].rows.at(0).entry.Name4, u"Receiving");
    m_model.Cancel(f);
}

TEST_F(FilesPageModelTest, AFloodOfOffersIsOneInsert)
{
    // 30 senders with 50 offers each make 1500 in all, with nicks from "nA" on, one character code
    // apart. The list keeps kMaxOffers of them, and the page gets these as one step instead of one
    // for each offer.
    for (int sender = 0; sender < 30; ++sender) {
        for (int i = 0; i < 50; ++i) {
            dcc::RecordOffer(Nick(u"n" + std::u16string(1, static_cast<char16_t>(u'A' + sender))),
                             "DCC TSEND f" + std::to_string(i) + " 134744072 5000 10\x01");
        }
    }
    const std::vector<RowsStep> steps = m_model.Update();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].count, static_cast<int>(dcc::kMaxOffers));
}

// How a transfer ended is told once, in the server window of the session the offer came by, and
// stays on its entry; a complete transfer needs no words.
TEST_F(FilesPageModelTest, AFailedTransferIsToldInItsServerWindow)
{
    // Applies to the transfers as a whole and not just to this test's, so the default is put back
    // at the end. With 100 ms the silent peer is given up quickly.
    dcc::SetIdleTimeout(std::chrono::milliseconds(100));
    const auto session = std::make_shared<engine::SERVER>();
    engine::ChatPageModel page(m_dispatcher);
    page.SetSession(session);
    session->chatPage = &page;
    FilePeer silent("abc", FilePeer::Then::StayOpen);
    FilePeer whole("abc", FilePeer::Then::Close);
    // The silent peer sends 3 of 100 bytes and then nothing; the other all of its 3.
    for (const auto& [peer, size] : {std::pair{&silent, 100}, std::pair{&whole, 3}}) {
        // TakeOffer is given the page, so the record is tied to the page's session, and that is
        // where the end of the transfer is told. The fixture's Offer records without a session.
        dcc::TakeOffer(page, Nick(u"bob"),
                       "DCC TSEND x 2130706433 " + std::to_string(peer->Port()) + " " + std::to_string(size) + "\x01");
    }
    for (const char* name : {"silent", "whole"}) {
        // The answers are used in the order they were queued, so the Accept calls below must go
        // silent first, whole second; otherwise the file names would not match the peers.
        m_services.yesNoAnswers.push_back(true);
        m_services.saveAnswers.push_back(m_folder.File(name).u16string());
    }
    m_model.Accept(dcc::Records()[0]->Identity());
    m_model.Accept(dcc::Records()[1]->Identity());
    // Both transfers lead to a reveal, the failed one too, as it left 3 bytes on disk. Two reveals
    // therefore mean that both have ended.
    ASSERT_TRUE(m_dispatcher.DrainUntil([this] { return m_services.revealed.size() == 2; }));

    const std::vector<std::string> lines = parlix::test::StoredTexts(session->lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("nothing came"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("3 bytes"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(m_folder.File("silent").string()), std::string::npos) << lines[0];
    const std::vector<RowsStep> steps = m_model.Update();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].rows.at(0).note, engine::ToUtf16(lines[0]));
    EXPECT_TRUE(steps[0].rows.at(1).note.empty());
    EXPECT_EQ(steps[0].rows.at(0).entry.Name4, u"Failed");
    EXPECT_EQ(steps[0].rows.at(1).entry.Name4, u"Complete");
    EXPECT_TRUE(m_model.AnyEnded());

    m_model.ClearEnded();
    EXPECT_TRUE(m_model.TheFiles().empty());
    EXPECT_FALSE(m_model.AnyEnded());
    dcc::SetIdleTimeout(dcc::kDefaultIdleTimeout);
    // The page is a local object, while the session may be held by others for longer; it must not
    // keep a pointer to the page after this test.
    session->chatPage = nullptr;
}

TEST_F(FilesPageModelTest, CancelRemovesTheEntryAndLowersTheCount)
{
    int changes = 0;
    dcc::SetListChanged([&changes] { ++changes; });
    const std::uint64_t first = Offer("a.txt", 1, 1);
    const std::uint64_t second = Offer("b.txt", 1, 1);
    ASSERT_EQ(dcc::Count(), 2u);

    m_model.Cancel(first);
    EXPECT_EQ(dcc::Count(), 1u);
    // Two offers and one removal make three calls. The model itself raised its change only once,
    // for the Cancel, since the offers were recorded directly in the list.
    EXPECT_EQ(changes, 3) << "the badge is read again after the removal";
    EXPECT_EQ(m_raised, std::vector<std::string>{""});
    const std::vector<engine::ListItem> entries = m_model.TheFiles();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Ptr, second);

    m_model.Cancel(first);
    EXPECT_EQ(dcc::Count(), 1u) << "a stale tag changes nothing";
}

// A SEND whose chosen file holds its start: the user's answer decides what is written where,
// and only Resume asks the peer to go on; a half file keeps ".part" until it is whole.
TEST_F(FilesPageModelTest, APartialFileIsResumedOverwrittenOrSavedBeside)
{
    const std::string whole = Bytes(40000);
    const struct {
        const char* name;
        ExistingFileChoice choice;
        const char* expectedFile;      // where the whole file ends up, or null when nothing starts
        std::string expectedPart;      // what f.part holds afterwards ("" when it is gone)
    } cases[] = {
        {"resume", ExistingFileChoice::Resume, "f", ""},
        {"overwrite", ExistingFileChoice::Overwrite, "f", ""},
        {"rename", ExistingFileChoice::Rename, "f (1)", whole.substr(0, 15000)},
        {"cancel", ExistingFileChoice::Cancel, nullptr, whole.substr(0, 15000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        // The cases share one folder, and an earlier one leaves a finished "f" or "f (1)" behind.
        // Left there, it would change which existing file Accept finds and which free name Rename
        // picks.
        for (const char* stale : {"f", "f (1)"}) std::filesystem::remove(m_folder.File(stale));
        m_folder.Write("f.part", whole.substr(0, 15000));
        const bool resume = c.choice == ExistingFileChoice::Resume;
        // When resuming, the peer sends only what is missing, the 25000 bytes from position 15000
        // to 40000; in the other cases it has the whole file ready.
        FilePeer peer(resume ? whole.substr(15000) : whole, FilePeer::Then::AwaitAcks, false, resume ? 15000 : 0);
        const auto session = std::make_shared<engine::SERVER>();
        const auto queue = std::make_shared<engine::OutgoingQueue>();
        session->SetOutgoing(queue);
        dcc::RecordOffer(Nick(u"bob"), "DCC SEND f 2130706433 " + std::to_string(peer.Port()) + " 40000\x01", session);
        const std::uint64_t tag = dcc::Records().back()->Identity();
        std::vector<std::u16string> asked;
        m_model.SetAskExistingFile([&](const std::u16string&, const std::u16string& text) {
            asked.push_back(text);
            return c.choice;
        });
        m_services.yesNoAnswers.push_back(true);
        m_services.saveAnswers.push_back(m_folder.File("f").u16string());
        // Reveals of the previous case would make WaitForReveal return at once, before this
        // transfer has ended.
        m_services.revealed.clear();

        m_model.Accept(tag);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_NE(engine::ToUtf8(asked[0]).find("f.part already holds"), std::string::npos) << engine::ToUtf8(asked[0]);
        if (resume) {
            std::string line;
            // The request to resume goes through the session's outgoing queue, where the test
            // takes it out in place of a connection. It names the offer's port and the length of
            // the partial file, 15000.
            ASSERT_TRUE(queue->TryTake(line, std::chrono::steady_clock::now()));
            EXPECT_EQ(line, "PRIVMSG bob :\x01" "DCC RESUME f " + std::to_string(peer.Port()) + " 15000\x01\r\n");
            engine::ChatPageModel page(m_dispatcher);
            page.SetSession(session);
            // Plays the peer's consent with the same port and position. It must come before the
            // wait for the reveal, as nothing else here answers the request to resume.
            dcc::TakeOffer(page, Nick(u"bob"), "DCC ACCEPT f " + std::to_string(peer.Port()) + " 15000\x01");
        }
        if (c.expectedFile == nullptr) {
            EXPECT_FALSE(dcc::Records().back()->WorkerStarted());
        } else {
            ASSERT_TRUE(WaitForReveal());
            EXPECT_EQ(m_services.revealed.back(), m_folder.File(c.expectedFile).u16string());
            EXPECT_EQ(m_folder.Read(c.expectedFile), whole);
        }
        EXPECT_EQ(std::filesystem::exists(m_folder.File("f.part")), !c.expectedPart.empty());
        if (!c.expectedPart.empty()) {
            EXPECT_EQ(m_folder.Read("f.part"), c.expectedPart);
        }
        // The callback refers to asked and c, which belong to this round of the loop, so it is
        // taken away before they go.
        m_model.SetAskExistingFile({});
    }
}

// The app's page starts the save dialog in a folder, and the next one where the last file went.
TEST_F(FilesPageModelTest, TheSaveDialogStartsWhereTheLastFileWent)
{
    // Without this the dialog is offered the bare file name, as in the tests above; with it the
    // suggestion is a full path.
    m_model.SetStartInSaveFolder(true);
    const std::uint64_t first = Offer("one.txt", 1, 3);
    const std::uint64_t second = Offer("two.txt", 1, 3);
    std::filesystem::create_directory(m_folder.File("chosen"));
    m_services.yesNoAnswers = {true, true};
    m_services.saveAnswers.push_back(m_folder.File("chosen/one.txt").u16string());
    m_model.Accept(first);
    // Follows the first Accept with no drain in between, so the folder is remembered as soon as it
    // is chosen and does not depend on the first file arriving.
    m_model.Accept(second);  // the dialog is cancelled
    ASSERT_EQ(m_services.saveDialogs.size(), 2u);
    EXPECT_TRUE(m_services.saveDialogs[0].text.starts_with(u"/"));
    EXPECT_TRUE(m_services.saveDialogs[0].text.ends_with(u"/one.txt"));
    EXPECT_EQ(m_services.saveDialogs[1].text, m_folder.File("chosen/two.txt").u16string());
}

}  // namespace
}  // namespace parlix::pages
