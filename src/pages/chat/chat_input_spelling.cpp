// The input box's spell checking: the highlighter and the spelling entries of its context menu.
#include "pages/chat/chat_input_box.h"

#include "settings/ui_messages.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalBlocker>

namespace parlix::pages {

namespace {

// More would push the usual editing entries off a small screen.
constexpr std::size_t kMostSuggestions = 6;

QString Message(settings::UiMessage message)
{
    return QString::fromStdU16String(settings::FormatUiMessage(message));
}

}  // namespace

ChatInputBox::~ChatInputBox()
{
    // Taking the underlines away counts as a change of the document; the page that owns this box
    // is being torn down by now and must not hear of it.
    const QSignalBlocker quiet(this);
    delete m_spelling;
    m_spelling = nullptr;
}

void ChatInputBox::EnableSpellChecking(SpellHighlighter::CheckerSource source, spell::NickTest isNick)
{
    delete m_spelling;
    m_spelling = new SpellHighlighter(document(), std::move(source), std::move(isNick));
}

QMenu* ChatInputBox::MakeContextMenu(const QPoint& position)
{
    QMenu* menu = createStandardContextMenu(position);
    if (m_spelling) AddSpellingEntries(*menu, cursorForPosition(position).position());
    return menu;
}

void ChatInputBox::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = MakeContextMenu(event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void ChatInputBox::AddSpellingEntries(QMenu& menu, int position)
{
    const std::optional<SpellHighlighter::Misspelt> misspelt = m_spelling->MisspeltAt(position);
    if (!misspelt) return;
    QAction* first = menu.actions().isEmpty() ? nullptr : menu.actions().first();
    std::vector<QAction*> entries;
    for (const QString& suggestion : m_spelling->Suggestions(misspelt->word, kMostSuggestions)) {
        auto* action = new QAction(suggestion, &menu);
        // Replaces the word as one edit, so a single undo brings it back.
        connect(action, &QAction::triggered, this, [this, start = misspelt->start, length = misspelt->length, suggestion] {
            QTextCursor cursor(document());
            cursor.setPosition(start);
            cursor.setPosition(start + length, QTextCursor::KeepAnchor);
            cursor.insertText(suggestion);
        });
        entries.push_back(action);
    }
    if (entries.empty()) {
        auto* none = new QAction(Message(settings::UiMessage::SpellNoSuggestions), &menu);
        none->setEnabled(false);
        entries.push_back(none);
    }
    auto* add = new QAction(Message(settings::UiMessage::SpellAddToDictionary), &menu);
    add->setObjectName(QStringLiteral("AddToDictionary"));
    connect(add, &QAction::triggered, this, [this, word = misspelt->word] { m_spelling->AddToDictionary(word); });
    entries.push_back(add);
    for (QAction* entry : entries) menu.insertAction(first, entry);
    if (first) menu.insertSeparator(first);
}

}  // namespace parlix::pages
