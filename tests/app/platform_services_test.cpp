// The Qt side of the core's seams: the UI-thread dispatcher, dialogs, the desktop opener,
// the system language and theme readings, and the termination signals.
#include "app/lib/orderly_exit.h"
#include "app/lib/qt_ui_dispatcher.h"
#include "app/lib/qt_ui_services.h"
#include "app/lib/system_language.h"
#include "app/lib/system_theme.h"
#include "app/lib/termination_signals.h"

#include <QApplication>
#include <QDBusVariant>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace parlix::app {
namespace {

// These tests run the Qt-side services on the test's own thread, which counts as the UI thread.
// Work that arrives from another thread, a timer or a signal is seen only once an event loop
// turns, either in a QTRY wait or inside a modal dialog. Process-wide state such as the palette
// and the URL handlers is put back by the test that changes it.
TEST(QtUiDispatcher, RunsTasksFromOtherThreadsOnTheUiThreadInOrder)
{
    RecordUiThread();
    QtUiDispatcher dispatcher;
    EXPECT_TRUE(dispatcher.IsUiThread());
    std::vector<int> order;
    bool allOnUiThread = true;
    std::thread worker([&] {
        EXPECT_FALSE(dispatcher.IsUiThread());
        for (int i = 0; i < 50; ++i) {
            // The number is copied because the loop moves on before the task runs. The vector
            // needs no lock, as the tasks all run on the UI thread.
            dispatcher.Post([&, i] {
                allOnUiThread = allOnUiThread && std::this_thread::get_id() == UiThreadId();
                order.push_back(i);
            });
        }
    });
    worker.join();
    EXPECT_TRUE(order.empty()) << "posting never runs the task at once";
    // The wait turns the event loop, which gives the posted tasks their first chance to run.
    QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(order.size()), 50, 5000);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(order[i], i);
    }
    EXPECT_TRUE(allOnUiThread);
}

TEST(QtUiDispatcher, AQueueOfSlowTasksLetsTimersAndNestedLoopsRun)
{
    RecordUiThread();
    QtUiDispatcher dispatcher;
    // Half a second of posted work: a timer due at once must not wait for all of it.
    constexpr int kTasks = 50;
    int ran = 0;
    for (int i = 0; i < kTasks; ++i) {
        dispatcher.Post([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ++ran;
        });
    }
    std::optional<int> ranWhenTimerFired;
    QTimer::singleShot(0, [&] { ranWhenTimerFired = ran; });
    QTRY_VERIFY_WITH_TIMEOUT(ranWhenTimerFired.has_value(), 5000);
    EXPECT_LT(*ranWhenTimerFired, kTasks);
    QTRY_COMPARE_WITH_TIMEOUT(ran, kTasks, 5000);

    // A task that turns the event loop inside (a script's message box) until a task posted behind
    // it ran: that one runs meanwhile, and nothing runs twice.
    std::vector<int> order;
    dispatcher.Post([&] {
        order.push_back(1);
        QEventLoop loop;
        dispatcher.Post([&] {
            order.push_back(2);
            loop.quit();
        });
        loop.exec();
        order.push_back(3);
    });
    dispatcher.Post([&] { order.push_back(4); });
    QTRY_COMPARE_WITH_TIMEOUT(order.size(), std::size_t{4}, 5000);
    EXPECT_EQ(order, (std::vector<int>{1, 4, 2, 3}));
}

// Answers the next modal message box with the given button, after checking its form.
void AnswerNextBox(QMessageBox::StandardButton answer, QMessageBox::Icon expectedIcon,
                   QMessageBox::StandardButton expectedDefault)
{
    // The timer fires inside the event loop of the dialog that the caller opens next. Values are
    // captured by copy because this function has returned by then.
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->icon(), expectedIcon);
        // Texts carry channel names, nicks and script output: never read as markup.
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        // NoButton means that the caller has no expectation about the default button.
        if (expectedDefault != QMessageBox::NoButton) {
            EXPECT_EQ(box->defaultButton(), box->button(expectedDefault));
        }
        // Escape is not a real button, so looking it up would give null; here it stands for
        // pressing the key.
        if (answer == QMessageBox::Escape) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            box->button(answer)->click();
        }
    });
}

struct AnswerCase {
    const char* name;
    QMessageBox::StandardButton answer;
    bool expected;
};

TEST(QtUiServices, YesNoQuestionIsAWarningWithNoAsDefault)
{
    QtUiServices services;
    const std::vector<AnswerCase> cases = {
        {"yes", QMessageBox::Yes, true},
        {"no", QMessageBox::No, false},
        {"escape", QMessageBox::Escape, false},
    };
    for (const AnswerCase& c : cases) {
        // The answer has to be queued first, because the question blocks until its box is closed.
        AnswerNextBox(c.answer, QMessageBox::Warning, QMessageBox::No);
        EXPECT_EQ(services.AskYesNo(u"Confirm", u"Are you sure?"), c.expected) << c.name;
    }
    // The box must show the markup in this message as plain text, which the queued answer checks.
    AnswerNextBox(QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::NoButton);
    services.ShowMessage(u"Script", u"<img src=x width=20000> hello");
}

// The save dialog of an offered file: the file is never replaced, so the dialog says so and asks
// nothing about replacing an existing file that it then would not replace.
TEST(QtUiServices, TheNewFileDialogSaysNothingIsReplacedAndAsksNothingAboutIt)
{
    test::TempDir folder;
    folder.Write("existing.txt", "old");
    const QString existing = QString::fromStdString(folder.File("existing.txt").string());
    QtUiServices services;
    bool shown = false;
    bool askedToReplace = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = true;
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save (never replaced)"));
        EXPECT_EQ(dialog->labelText(QFileDialog::FileName), QStringLiteral("File name (never replaces an existing file):"));
        EXPECT_EQ(dialog->selectedFiles().value(0).section(QLatin1Char('/'), -1), QStringLiteral("offered.txt"));
        // A replace question would be a modal box of its own inside accept(): answered and noted.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                askedToReplace = true;
                box->button(QMessageBox::Yes)->click();
            }
        });
        dialog->selectFile(existing);
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);  // the Save button
    });
    const std::optional<std::u16string> chosen = services.AskSaveNewFile(u"Save (never replaced)", u"offered.txt");
    EXPECT_TRUE(shown);
    EXPECT_FALSE(askedToReplace);
    EXPECT_EQ(chosen, existing.toStdU16String()) << "the caller refuses it and says why";
    EXPECT_EQ(folder.Read("existing.txt"), "old");
}

// QDesktopServices calls its handler by slot name, so this needs Q_OBJECT, and the moc output is
// included at the end of the source for that reason.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void Open(const QUrl& url) { opened.append(url); }
};

TEST(QtUiServices, DesktopReceivesOneUrlPerItem)
{
    test::TempDir folder;
    folder.Write("log file.txt", "x");
    const QString file = QString::fromStdString(folder.File("log file.txt").string());
    struct Case {
        const char* name;
        QString item;
        QUrl expected;
    };
    const std::vector<Case> cases = {
        {"existing file with a blank", file, QUrl::fromLocalFile(file)},
        {"web link", QStringLiteral("https://example.org/a?b=c d"), QUrl(QStringLiteral("https://example.org/a?b=c d"))},
        {"shell text stays one item", QStringLiteral("https://x.org/;rm -rf ~"), QUrl(QStringLiteral("https://x.org/;rm -rf ~"))},
        {"bare host", QStringLiteral("example.org"), QUrl(QStringLiteral("http://example.org"))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopUrlFor(c.item), c.expected) << c.name;
    }

    UrlRecorder recorder;
    // The handlers catch both schemes, so no browser or file manager starts during the test.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "Open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "Open");
    QtUiServices services;
    EXPECT_TRUE(services.OpenWithDesktop(u"https://example.org/"));
    // Without a file manager on the bus, revealing a file opens its folder.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/parlix-test-bus");
    services.RevealFile(file.toStdU16String());
    // The handlers are removed before the assertion below can leave the test, since the
    // registration would outlive the local recorder.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(recorder.opened.size(), 2);
    EXPECT_EQ(recorder.opened[0], QUrl(QStringLiteral("https://example.org/")));
    EXPECT_EQ(recorder.opened[1], QUrl::fromLocalFile(QString::fromStdString(folder.Path().string())));
}

TEST(SystemLanguage, MapsLocalesToTableNumbers)
{
    struct Case {
        const char* locale;
        int expected;
    };
    const std::vector<Case> cases = {
        {"ar-EG", 1}, {"zh-CN", 4}, {"zh-TW", 4}, {"de-AT", 7}, {"de", 7}, {"el-GR", 8},
        {"en-GB", 9}, {"es-MX", 10}, {"fr-CA", 12}, {"ru-RU", 25}, {"hi-IN", 57},
        {"it-IT", 9}, {"C", 9},
    };
    for (const Case& c : cases) {
        // The region plays no part, as only the language is passed on: zh-CN and zh-TW both give
        // 4. Languages without an entry, such as Italian, fall back to 9, English.
        EXPECT_EQ(PrimaryLanguageNumber(QLocale(QString::fromLatin1(c.locale)).language()), c.expected) << c.locale;
    }
}

TEST(SystemTheme, ColorSchemeValues)
{
    struct Case {
        const char* name;
        QVariant value;
        std::optional<bool> expected;
    };
    // The result answers whether the theme is light, so 1 (dark) gives false and 2 gives true. The
    // text "1" gives no answer although QVariant could convert it: the type counts, not just the
    // value.
    const std::vector<Case> cases = {
        {"dark", QVariant(1u), false},
        {"light", QVariant(2u), true},
        {"no preference", QVariant(0u), std::nullopt},
        {"unknown number", QVariant(7u), std::nullopt},
        {"wrapped in a bus variant", QVariant::fromValue(QDBusVariant(QVariant(1u))), false},
        {"text", QVariant(QStringLiteral("1")), std::nullopt},
        {"missing", QVariant(), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LightFromColorScheme(c.value), c.expected) << c.name;
    }
}

TEST(SystemTheme, WithoutAPortalThePaletteDecides)
{
    const QPalette saved = QApplication::palette();
    QPalette dark = saved;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    QApplication::setPalette(dark);
    // The source must read the palette while it is constructed, because the saved one is back
    // before the question is asked.
    PortalThemeSource darkSource(QDBusConnection(QStringLiteral("not connected")));
    QApplication::setPalette(saved);
    EXPECT_EQ(darkSource.UsesLightTheme(), std::optional<bool>(false));
}

// Each signal is heard, in order, on the watcher's own thread: the UI thread may be busy.
TEST(TerminationSignals, EachSignalIsHeardOffTheUiThread)
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> heard;
    bool onUiThread = false;
    const auto uiThread = std::this_thread::get_id();
    TerminationSignals termination([&](int signalNumber) {
        std::lock_guard lock(mutex);
        heard.push_back(signalNumber);
        onUiThread = onUiThread || std::this_thread::get_id() == uiThread;
        changed.notify_all();
    });
    ASSERT_TRUE(termination.IsActive());
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        std::raise(signalNumber);
    }
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return heard.size() == 3; });
    EXPECT_EQ(heard, (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
    EXPECT_FALSE(onUiThread);
}

// Acting on a signal: the orderly ending when the UI thread begins it, else a last save and the
// signal's own ending; a signal after the first changes nothing.
TEST(OrderlyExit, TheOrderlyEndingWhenTheUiThreadCanElseALastSave)
{
    struct Case {
        const char* name;
        bool uiBegins;    // the UI thread answers the quit request
        bool uiFinishes;  // and the final save comes
        bool lastSave;    // expected: saved from the signal's thread and ended at once
    };
    const Case cases[] = {
        {"a UI thread that answers", true, true, false},
        {"a stuck UI thread", false, false, true},
        {"an ending that never finishes", true, false, true},
    };
    using namespace std::chrono_literals;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int stopped = 0;
        int saved = 0;
        int ended = 0;
        OrderlyExit* self = nullptr;
        OrderlyExit ending(
            {
                [&] { ++stopped; },
                [&] {
                    if (c.uiBegins) self->QuitBegan();
                    if (c.uiFinishes) self->Finished();
                },
                [&] { ++saved; },
                [&](int signalNumber) { ended = signalNumber; },
            },
            50ms, 50ms);
        self = &ending;
        ending.Heard(SIGTERM);
        ending.Heard(SIGINT);
        EXPECT_EQ(stopped, 1);
        EXPECT_EQ(saved, c.lastSave ? 1 : 0);
        EXPECT_EQ(ended, c.lastSave ? SIGTERM : 0);
    }
}

}  // namespace
}  // namespace parlix::app

#include "platform_services_test.moc"
