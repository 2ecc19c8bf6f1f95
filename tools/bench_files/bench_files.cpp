// bench_files: a flood of file offers reaches the real application while its files page is on
// show, the way a session's received lines do: in batches of 100, each handled on the UI thread
// and followed by the event loop (refreshes, layout, painting on the offscreen platform).
// 100 senders offer in turn, so the bounds of the files list come into play. Prints the UI
// thread's time for the whole flood, how many offers were kept and how many lines told of
// dropped ones.
//   parlix_bench_files [offers]   number of offers (default 5000)
#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/lib/app_session_hooks.h"
#include "app/lib/application.h"
#include "app/lib/main_window.h"
#include "app/lib/qt_ui_dispatcher.h"
#include "dcc/files_list.h"
#include "dcc/transfers.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "settings/data_folder.h"
#include "settings/settings_store.h"
#include "settings/ui_strings.h"

namespace {

constexpr int kBatch = 100;
constexpr int kSenders = 100;

// Settings in a folder of their own, so the run touches nothing of the user's.
std::filesystem::path PrepareSettings()
{
    std::string folderTemplate = (std::filesystem::temp_directory_path() / "bench_files-XXXXXX").string();
    if (::mkdtemp(folderTemplate.data()) == nullptr) {
        std::perror("bench_files: temporary folder");
        std::exit(1);
    }
    const std::filesystem::path folder = folderTemplate;
    parlix::settings::SetDataFolder(folder);
    parlix::settings::SetKeyFolder(folder / "keys");
    std::ofstream(folder / parlix::settings::kSettingsFileName) << "<e lang=\"9\" />";
    parlix::settings::LoadSettings();
    parlix::settings::ResetLanguageCache();
    return folder;
}

std::string OfferText(int i)
{
    // 8.8.8.8: an address on the internet, as most offers carry.
    return "DCC TSEND file-" + std::to_string(i) + ".bin 134744072 5000 1048576\x01";
}

}  // namespace

int main(int argc, char** argv)
{
    const int offers = argc > 1 ? std::atoi(argv[1]) : 5000;
    if (offers <= 0) {
        std::fprintf(stderr, "usage: parlix_bench_files [offers]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    parlix::app::RecordUiThread();
    QApplication qtApplication(argc, argv);
    const std::filesystem::path folder = PrepareSettings();
    double milliseconds = 0;
    std::size_t kept = 0;
    std::size_t lines = 0;
    {
        parlix::app::Application application;
        parlix::app::MainWindow& window = application.Window();
        window.resize(1280, 800);
        window.show();
        window.ShowFiles();
        QApplication::processEvents();

        // The session page the offers arrive on, as its received-message handlers hand them over.
        parlix::app::QtUiDispatcher dispatcher;
        const auto session = std::make_shared<parlix::engine::SERVER>();
        parlix::engine::ChatPageModel page(dispatcher);
        page.SetSession(session);
        session->chatPage = &page;
        parlix::app::AppSessionHooks hooks;

        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < offers; ++i) {
            parlix::engine::NICK sender;
            const std::string number = std::to_string(i % kSenders);
            sender.nick = u"peer" + std::u16string(number.begin(), number.end());
            hooks.RecordDccOffer(page, sender, OfferText(i));
            if ((i + 1) % kBatch == 0 || i + 1 == offers) {
                QApplication::processEvents();
            }
        }
        QApplication::processEvents();
        milliseconds = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        kept = parlix::dcc::Count();
        lines = session->lines.Size();
        session->chatPage = nullptr;
        for (const auto& record : parlix::dcc::Records()) parlix::dcc::Cancel(record->Identity());
    }
    std::filesystem::remove_all(folder);
    std::printf("offers_%d_ms: %.1f ms\n", offers, milliseconds);
    std::printf("offers_%d_kept: %zu offers\n", offers, kept);
    std::printf("offers_%d_dropped_lines: %zu lines\n", offers, lines);
    return 0;
}
