// The topic bar: one display line drawn like a chat line, as tall as its wrapped text.
#include "render/qt/topic_bar.h"

#include <QAccessible>
#include <QResizeEvent>
#include <QSizePolicy>

#include "render/qt/chat_text_view.h"
#include "render/qt/chat_text_view_accessible.h"

namespace parlix::render_qt {
namespace {

// Puts a ChatTextView inside a widget whose height depends on its text. The setters hand their
// values to the view; a new topic or letter size also calls updateGeometry, so the enclosing
// layout asks for the size hints and heightForWidth again. These take the height from the view's
// ContentHeight, and resizeEvent closes the circle by fitting the view to the bar.
constexpr int kHintWidth = 200;

}  // namespace

TopicBar::TopicBar(QWidget* parent) : QWidget(parent), m_view(new ChatTextView(this))
{
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setFrameShape(QFrame::NoFrame);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    InstallChatAccessible();
}

void TopicBar::SetTopic(std::string_view utf8Topic)
{
    m_view->ReplaceLines({utf8Topic});
    m_view->ScrollToTop();  // a topic taller than the bar shows its beginning
    updateGeometry();
    // The event names the bar, not the inner view, as the object whose name changed.
    if (QAccessible::isActive()) {
        QAccessibleEvent renamed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
    }
}

void TopicBar::SetLinkHandler(std::function<void(const QString&)> handler)
{
    m_view->SetLinkHandler(std::move(handler));
}

void TopicBar::SetUrlHandler(std::function<void(const QString&)> handler)
{
    m_view->SetUrlHandler(std::move(handler));
}

void TopicBar::SetThemeSource(std::function<bool()> isDark)
{
    m_view->SetThemeSource(std::move(isDark));
}

void TopicBar::SetLetterSize(int pixels)
{
    m_view->SetLetterSize(pixels);
    updateGeometry();
}

int TopicBar::heightForWidth(int width) const
{
    return m_view->ContentHeight(width);
}

QSize TopicBar::sizeHint() const
{
    // The hint's width stays 200 while its height is that of the text wrapped at the current
    // width, say 500.
    const int width = this->width() > 0 ? this->width() : kHintWidth;
    return QSize(kHintWidth, heightForWidth(width));
}

QSize TopicBar::minimumSizeHint() const
{
    return QSize(0, heightForWidth(width() > 0 ? width() : kHintWidth));
}

void TopicBar::resizeEvent(QResizeEvent* event)
{
    m_view->setGeometry(rect());
    // A change of height alone leaves the wrapping as it was, so it asks for no new layout pass.
    if (event->size().width() != event->oldSize().width()) {
        updateGeometry();  // wrapping changed, so may the height
    }
}

}  // namespace parlix::render_qt
