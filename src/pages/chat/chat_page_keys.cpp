// The chat page's keyboard: window and tab keys, sending, the find bar, and the keys the input box passes on.
#include "pages/chat/chat_page.h"

#include <QShortcut>

#include "commands/command_environment.h"
#include "pages/chat/chat_input_box.h"
#include "pages/chat/find_bar.h"
#include "pages/chat/names_pane.h"
#include "pages/chat/window_tab_bar.h"
#include "pages/chat/suggestion_list.h"
#include "render/qt/chat_text_view.h"

namespace parlix::pages {

namespace {

// Counts the number keys 1 to 9; the key for 0 is left unbound.
constexpr int kWindowKeys = 9;

}  // namespace

void ChatPage::AddAccelerators()
{
    // Every key works from anywhere on the page, the names pane included.
    const auto add = [this](QKeySequence keys, auto action) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    for (int index = 0; index < kWindowKeys; ++index) {
        add(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + index)),
            [this, index] { m_viewModel->SelectByKey(index); });
    }
    add(QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { SubmitInput(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_PageUp), [this] { m_viewModel->StepTab(-1); });
    add(QKeySequence(Qt::CTRL | Qt::Key_PageDown), [this] { m_viewModel->StepTab(1); });
    add(QKeySequence(Qt::CTRL | Qt::Key_W), [this] {
        m_viewModel->SetUiServices(m_services ? m_services : commands::CurrentDesktopServices());
        m_viewModel->CloseSelectedTab();
    });
    add(QKeySequence(Qt::ALT | Qt::Key_A), [this] { m_viewModel->SelectNextActive(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { m_find->Open(); });
    add(QKeySequence(Qt::ALT | Qt::Key_Up), [this] { m_chat->ShowReadMarker(); });
    m_find->SetClosedHandler([this] { m_input->setFocus(Qt::OtherFocusReason); });
}

std::vector<QWidget*> ChatPage::FocusRegions() const
{
    return {m_tabs, m_chat, m_names, m_input};
}

bool ChatPage::OnInputKey(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        return OnInputEscape();
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // A word stays in the box (even one without a completion, so typing goes on there);
        // without one, Tab moves the focus on as everywhere else.
        if (!m_viewModel->HasWordToComplete(m_input->text().toStdU16String(), m_input->cursorPosition())) return false;
        CompleteInputWord(key == Qt::Key_Tab);
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        m_chat->ScrollPage(key == Qt::Key_PageUp ? -1 : 1);
        return true;
    default:
        break;
    }
    const auto text = m_viewModel->RecallHistory(key == Qt::Key_Up ? HistoryKey::Up : HistoryKey::Down);
    if (!text) return false;
    m_input->setText(QString::fromStdU16String(*text));
    CloseSuggestions();
    return true;
}

bool ChatPage::OnInputEscape()
{
    // One press does one thing: cancelling the input comes first, and an open suggestion list is
    // closed on its own only if there was nothing to cancel.
    if (m_viewModel->CancelInput()) {
        m_input->clear();
        CloseSuggestions();
        return true;
    }
    if (!m_suggestions->isVisible()) return false;
    CloseSuggestions();
    return true;
}

void ChatPage::CompleteInputWord(bool forward)
{
    // QString and u16string both count UTF-16 units, so the caret position needs no conversion in
    // either direction.
    const auto edit = m_viewModel->CompleteWord(m_input->text().toStdU16String(), m_input->cursorPosition(), forward);
    if (!edit) return;
    m_input->setText(QString::fromStdU16String(edit->text));
    // Must follow setText, which moves the caret to the end of the text.
    m_input->setCursorPosition(edit->caret);
}

}  // namespace parlix::pages
