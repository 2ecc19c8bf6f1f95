// One row of the chat page's buttons; the page has one for each kind of window.
#include "pages/chat/chat_toolbar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QResizeEvent>
#include <QToolButton>

#include "controls/plain_text.h"
#include "settings/ui_messages.h"

namespace parlix::pages {

namespace {

// The room the separators' spacing takes on either side.
constexpr int kSeparatorSpacing = 4;

}  // namespace

ChatToolbar::ChatToolbar(const QString& name, QWidget* parent)
    : QWidget(parent), m_layout(new QHBoxLayout(this)), m_more(new QToolButton(this))
{
    setObjectName(name);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
    m_more->setObjectName(QStringLiteral("MoreButton"));
    m_more->setText(QStringLiteral("»"));
    const QString more = QString::fromStdU16String(settings::FormatUiMessage(settings::UiMessage::MoreButtons));
    m_more->setToolTip(more);
    m_more->setAccessibleName(more);
    m_more->setAutoRaise(true);
    m_more->setFocusPolicy(Qt::TabFocus);
    m_more->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(m_more);
    m_more->setMenu(menu);
    m_more->hide();
    // Made when opened, so a checked button (Pause) shows its state of now.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        for (QWidget* item : m_items) {
            auto* button = qobject_cast<QToolButton*>(item);
            if (!button || button->isVisibleTo(this)) continue;
            QAction* action = menu->addAction(button->text(), button, &QToolButton::click);
            action->setCheckable(button->isCheckable());
            action->setChecked(button->isChecked());
            action->setEnabled(button->isEnabled());
        }
    });
}

QSize ChatToolbar::minimumSizeHint() const
{
    // The "»" button and the first button: everything else may go into the menu.
    const int first = m_items.empty() ? 0 : m_items.front()->sizeHint().width() + m_layout->spacing();
    return {first + m_more->sizeHint().width(), QWidget::minimumSizeHint().height()};
}

void ChatToolbar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Fit();
}

void ChatToolbar::Fit()
{
    const int spacing = m_layout->spacing();
    const auto widthOf = [&](QWidget* item) {
        const bool separator = qobject_cast<QToolButton*>(item) == nullptr;
        return item->sizeHint().width() + spacing + (separator ? 2 * kSeparatorSpacing : 0);
    };
    int needed = 0;
    for (QWidget* item : m_items) needed += widthOf(item);
    const bool allFit = needed <= width();
    const int room = allFit ? width() : width() - m_more->sizeHint().width() - spacing;
    int used = 0;
    bool fits = true;
    for (QWidget* item : m_items) {
        used += widthOf(item);
        fits = fits && used <= room;
        item->setVisible(fits);
    }
    m_more->setVisible(!allFit);
    // The row's end is kept for "»", so the buttons after the stretch stay clear of it.
    const int kept = allFit ? 0 : m_more->sizeHint().width() + spacing;
    m_layout->setContentsMargins(isRightToLeft() ? kept : 0, 0, isRightToLeft() ? 0 : kept, 0);
    // At the row's end, where the buttons it stands for would be: the left edge in a
    // right-to-left interface.
    if (!allFit) m_more->move(isRightToLeft() ? 0 : width() - m_more->sizeHint().width(), 0);
    m_more->resize(m_more->sizeHint().width(), height());
}

QToolButton* ChatToolbar::AddButton(const QString& caption, const QString& name, std::function<void()> action)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(controls::PlainCaption(caption));
    button->setToolTip(caption);
    button->setAutoRaise(true);
    // Tab reaches the buttons, but a click leaves the focus in the input: formatting buttons
    // insert at its caret.
    button->setFocusPolicy(Qt::TabFocus);
    connect(button, &QToolButton::clicked, this, [action = std::move(action)] { action(); });
    m_layout->addWidget(button);
    m_items.push_back(button);
    return button;
}

void ChatToolbar::AddSeparator()
{
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    m_layout->addSpacing(kSeparatorSpacing);
    m_layout->addWidget(line);
    m_layout->addSpacing(kSeparatorSpacing);
    m_items.push_back(line);
}

void ChatToolbar::AddStretch()
{
    m_layout->addStretch(1);
}

QToolButton* ChatToolbar::Button(const QString& name) const
{
    return findChild<QToolButton*>(name, Qt::FindDirectChildrenOnly);
}

void ChatToolbar::SetButtonCaption(const QString& name, const QString& caption, const QString& toolTip)
{
    QToolButton* button = Button(name);
    if (!button) return;
    const QString shown = controls::PlainCaption(caption);
    if (button->text() == shown && button->toolTip() == toolTip) return;
    button->setText(shown);
    button->setToolTip(toolTip);
    Fit();
}

}  // namespace parlix::pages
