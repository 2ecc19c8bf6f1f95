// One row of the chat page's buttons; the page has one for each kind of window.
#include "pages/chat/chat_toolbar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>

#include "controls/plain_text.h"

namespace parlix::pages {

ChatToolbar::ChatToolbar(const QString& name, QWidget* parent) : QWidget(parent), m_layout(new QHBoxLayout(this))
{
    setObjectName(name);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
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
    return button;
}

void ChatToolbar::AddSeparator()
{
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    m_layout->addSpacing(4);
    m_layout->addWidget(line);
    m_layout->addSpacing(4);
}

void ChatToolbar::AddStretch()
{
    m_layout->addStretch(1);
}

QToolButton* ChatToolbar::Button(const QString& name) const
{
    return findChild<QToolButton*>(name, Qt::FindDirectChildrenOnly);
}

}  // namespace parlix::pages
