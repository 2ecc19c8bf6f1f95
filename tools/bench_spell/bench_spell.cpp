// Times spell checking in the input box on a 2,000-character line of mixed words, misspellings,
// nicks, channels and URLs, with the installed en_US dictionary (hunspell-en-us); each figure is
// the median of several runs, printed as "name: value unit". key_ms is what a key press costs
// with the box already judged: it must stay far below a frame (16 ms) for typing to feel instant.
#include "pages/chat/chat_input_box.h"
#include "spell/dictionaries.h"
#include "spell/spell_words.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

constexpr int kRuns = 21;
constexpr int kLineLength = 2000;

QString MakeLine()
{
    const QString words[] = {QStringLiteral("the"),       QStringLiteral("quick"),  QStringLiteral("brwn"),
                             QStringLiteral("fox"),       QStringLiteral("jumps"),  QStringLiteral("bob:"),
                             QStringLiteral("#parlix"),   QStringLiteral("https://example.org/page"),
                             QStringLiteral("recieve"),   QStringLiteral("definitely"), QStringLiteral("seperate"),
                             QStringLiteral("tomorrow,"), QStringLiteral("weather"), QStringLiteral("beautiful")};
    QString line;
    for (int i = 0; line.size() < kLineLength; ++i) {
        // Every second word gets a letter ending of its own, so that the line holds many different
        // (mostly misspelt) words: the worst case for the first judging.
        QString ending;
        for (int n = i; i % 2 && n > 0; n /= 26) ending += QChar(u'a' + n % 26);
        line += words[i % std::size(words)] + ending + u' ';
    }
    line.truncate(kLineLength);
    return line;
}

double Median(std::vector<double> runs)
{
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

template <typename F>
double TimeMs(F&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const std::vector<std::string> installed = parlix::spell::InstalledDictionaries(parlix::spell::kSystemDictionaryFolder);
    if (std::find(installed.begin(), installed.end(), "en_US") == installed.end()) {
        std::fprintf(stderr, "needs the en_US dictionary (hunspell-en-us)\n");
        return 1;
    }
    const QString line = MakeLine();
    const std::u16string_view view(reinterpret_cast<const char16_t*>(line.utf16()), static_cast<std::size_t>(line.size()));
    auto isNick = [](std::u16string_view word) { return word == u"bob"; };

    std::vector<double> split;
    std::size_t words = 0;
    for (int i = 0; i < kRuns; ++i) split.push_back(TimeMs([&] { words = parlix::spell::WordsToCheck(view, isNick).size(); }));
    std::printf("spell_split_2000_chars_us: %.1f us\n", Median(split) * 1000.0);

    std::vector<double> load;
    std::vector<double> firstJudging;
    std::vector<double> keys;
    for (int run = 0; run < 5; ++run) {
        std::shared_ptr<parlix::spell::SpellChecker> checker;
        load.push_back(TimeMs([&] {
            checker = std::make_shared<parlix::spell::SpellChecker>(parlix::spell::kSystemDictionaryFolder,
                                                                    std::vector<std::string>{"en_US"}, std::filesystem::path());
        }));
        parlix::pages::ChatInputBox box;
        box.EnableSpellChecking([&] { return checker; }, isNick);
        box.resize(800, 120);
        box.show();
        box.setText(line);
        firstJudging.push_back(TimeMs([&] { box.Spelling()->JudgePending(); }));
        // Typing at the end of the judged line: each key re-formats the line from the cache.
        for (int i = 0; i < kRuns; ++i) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            keys.push_back(TimeMs([&] { QApplication::sendEvent(&box, &press); }));
        }
    }
    std::printf("spell_key_press_2000_chars_ms: %.3f ms\n", Median(keys));
    std::printf("spell_first_judging_2000_chars_ms: %.2f ms\n", Median(firstJudging));
    std::printf("spell_load_en_us_ms: %.1f ms\n", Median(load));
    std::fprintf(stderr, "(%zu words to check in the line)\n", words);
    return 0;
}
