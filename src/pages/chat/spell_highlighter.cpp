// Underlines the misspelt words of the input box, judging new words after typing pauses.
#include "pages/chat/spell_highlighter.h"

#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>

namespace parlix::pages {

namespace {

// A slice of judging stays well under a frame, so the box stays responsive while a long paste
// is judged word by word.
constexpr qint64 kSliceMs = 8;

// The view borrows the string's buffer, so the string must outlive it and stay unchanged
// meanwhile.
std::u16string_view View(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

SpellHighlighter::SpellHighlighter(QTextDocument* document, CheckerSource source, spell::NickTest isNick)
    : QSyntaxHighlighter(document), m_source(std::move(source)), m_isNick(std::move(isNick))
{
    m_misspelt.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    m_misspelt.setUnderlineColor(Qt::red);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SpellHighlighter::JudgeSlice);
}

// Also refreshes m_checker, which highlightBlock reads without fetching. The result is null while
// the source gives no checker.
spell::SpellChecker* SpellHighlighter::Checker()
{
    // Asked each time, so a change of the chosen dictionaries reaches open pages.
    if (m_source) m_checker = m_source();
    return m_checker.get();
}

void SpellHighlighter::highlightBlock(const QString& text)
{
    const std::u16string_view line = View(text);
    for (const spell::WordRange& range : spell::WordsToCheck(line, m_isNick)) {
        const std::u16string_view word = line.substr(range.start, range.length);
        // Three outcomes: correct, misspelt, or not known yet. Having no checker counts as not
        // known, so the word waits and no dictionary is loaded during a key press.
        const std::optional<bool> known = m_checker ? m_checker->Known(word) : std::nullopt;
        if (!known) {
            m_pending.emplace(word);
        } else if (!*known) {
            setFormat(static_cast<int>(range.start), static_cast<int>(range.length), m_misspelt);
        }
    }
    // Starting a running timer begins the pause anew, so judging waits until 150 ms after the last
    // formatted change.
    if (!m_pending.empty()) m_timer.start(kPauseMs);
}

void SpellHighlighter::JudgeSlice()
{
    spell::SpellChecker* checker = Checker();
    if (!checker) {
        // Without a checker nothing can judge these words, and keeping them would leave HasPending
        // true.
        m_pending.clear();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    bool misspelt = false;
    // The clock is read before each word, so one slow word can overrun the slice but no further
    // word starts after it.
    while (!m_pending.empty() && clock.elapsed() < kSliceMs) {
        auto node = m_pending.extract(m_pending.begin());
        misspelt |= !checker->IsCorrect(node.value());
    }
    // A zero interval lets the event loop handle waiting input before the next slice.
    if (!m_pending.empty()) m_timer.start(0);
    // Only a misspelt word changes what the box shows.
    if (misspelt) rehighlight();
}

void SpellHighlighter::JudgePending()
{
    spell::SpellChecker* checker = Checker();
    bool misspelt = false;
    while (checker && !m_pending.empty()) {
        auto node = m_pending.extract(m_pending.begin());
        misspelt |= !checker->IsCorrect(node.value());
    }
    m_pending.clear();
    // Stopped before formatting again, because highlightBlock may start the timer for words it
    // finds unknown.
    m_timer.stop();
    if (misspelt) rehighlight();
}

std::optional<SpellHighlighter::Misspelt> SpellHighlighter::MisspeltAt(int position)
{
    spell::SpellChecker* checker = Checker();
    const QTextBlock block = document()->findBlock(position);
    if (!checker || !block.isValid()) return std::nullopt;
    const QString text = block.text();
    const std::u16string_view line = View(text);
    // WordsToCheck counts from the start of the line, so the document position is made relative to
    // the block. In "teh cat", offsets 0 to 3 mean "teh" and 4 to 7 mean "cat".
    const auto offset = static_cast<std::size_t>(position - block.position());
    for (const spell::WordRange& range : spell::WordsToCheck(line, m_isNick)) {
        // A click just after the last letter still means the word.
        if (offset < range.start || offset > range.start + range.length) continue;
        if (checker->IsCorrect(line.substr(range.start, range.length))) return std::nullopt;
        return Misspelt{block.position() + static_cast<int>(range.start), static_cast<int>(range.length),
                        text.mid(static_cast<qsizetype>(range.start), static_cast<qsizetype>(range.length))};
    }
    return std::nullopt;
}

std::vector<QString> SpellHighlighter::Suggestions(const QString& word, std::size_t most)
{
    std::vector<QString> suggestions;
    if (spell::SpellChecker* checker = Checker()) {
        for (const std::u16string& suggestion : checker->Suggest(View(word), most)) {
            suggestions.push_back(QString::fromStdU16String(suggestion));
        }
    }
    return suggestions;
}

void SpellHighlighter::AddToDictionary(const QString& word)
{
    if (spell::SpellChecker* checker = Checker()) checker->AddWord(View(word));
    // The underline goes away because formatting asks the checker about the word again.
    rehighlight();
}

}  // namespace parlix::pages
