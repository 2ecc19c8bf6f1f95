// Underlines the misspelt words of the input box, judging new words after typing pauses.
#pragma once

#include "spell/spell_checker.h"
#include "spell/spell_words.h"

#include <QSyntaxHighlighter>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>

namespace parlix::pages {

// QSyntaxHighlighter formats only the blocks a change touches, so a keystroke costs one
// tokenizing pass over its line and a cache look-up per word. A word the cache does not know yet
// stays plain until the typing pauses: then the words are judged in short slices on the UI
// thread and the box is formatted once more. The checker is fetched at that point too, so
// loading dictionaries never delays opening a page or a key press.
class SpellHighlighter : public QSyntaxHighlighter {
    Q_OBJECT

public:
    using CheckerSource = std::function<std::shared_ptr<spell::SpellChecker>()>;
    // How long typing must pause before new words are judged.
    static constexpr int kPauseMs = 150;

    SpellHighlighter(QTextDocument* document, CheckerSource source, spell::NickTest isNick);

    // A misspelt word of the document: where it is and what it says.
    struct Misspelt {
        int start = 0;  // in the document, UTF-16 units
        int length = 0;
        QString word;
    };
    // The misspelt word at a document position, judged now if need be.
    std::optional<Misspelt> MisspeltAt(int position);
    std::vector<QString> Suggestions(const QString& word, std::size_t most);
    // Adds the word to the user's list and formats the box again.
    void AddToDictionary(const QString& word);
    // Judges every waiting word at once (tests and the benchmark: no waiting for the pause).
    void JudgePending();
    bool HasPending() const { return !m_pending.empty(); }

protected:
    void highlightBlock(const QString& text) override;

private:
    // Judges waiting words for a few milliseconds; reschedules itself while some remain.
    void JudgeSlice();
    spell::SpellChecker* Checker();

    CheckerSource m_source;
    spell::NickTest m_isNick;
    std::shared_ptr<spell::SpellChecker> m_checker;
    std::unordered_set<std::u16string> m_pending;
    QTimer m_timer;
    QTextCharFormat m_misspelt;
};

}  // namespace parlix::pages
