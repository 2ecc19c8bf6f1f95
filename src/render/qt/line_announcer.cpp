// Tells screen readers of new chat lines, a few times a second at most.
#include "render/qt/line_announcer.h"

#include <QAccessible>
#include <QTimerEvent>

#include <algorithm>

#include "render/qt/chat_text_view.h"

namespace parlix::render_qt {

bool AnnounceGate::Arrived(Clock::time_point now)
{
    if (m_due) return false;  // this line goes out with the one already waiting
    if (!m_last || now - *m_last >= kGap) {
        m_last = now;
        return true;
    }
    m_due = *m_last + kGap;
    return false;
}

void AnnounceGate::Announced(Clock::time_point now)
{
    m_due.reset();
    m_last = now;
}

LineAnnouncer::LineAnnouncer(ChatTextView* view) : QObject(view), m_view(view)
{
    // Indices of lines waiting to be read go stale when the lines are replaced or dropped.
    connect(view, &ChatTextView::LinesReplaced, this, [this] { m_firstUnread.reset(); });
    connect(view, &ChatTextView::OldestLinesDropped, this, [this](std::size_t count) {
        if (m_firstUnread) m_firstUnread = *m_firstUnread > count ? *m_firstUnread - count : 0;
    });
}

void LineAnnouncer::Arrived(std::size_t line)
{
    if (!m_firstUnread) m_firstUnread = line;
    // In a flood an announcement is nearly always due: the line goes with it, unclocked.
    if (m_gate.DueAt()) return;
    const auto now = AnnounceGate::Clock::now();
    if (m_gate.Arrived(now)) {
        Announce();
        return;
    }
    if (!m_timer.isActive() && m_gate.DueAt()) {
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*m_gate.DueAt() - now);
        m_timer.start(std::max<int>(0, static_cast<int>(wait.count())), Qt::PreciseTimer, this);
    }
}

void LineAnnouncer::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    m_timer.stop();
    m_gate.Announced(AnnounceGate::Clock::now());
    Announce();
}

void LineAnnouncer::Announce()
{
    const std::size_t count = m_view->LineCount();
    if (!m_firstUnread || *m_firstUnread >= count) {
        m_firstUnread.reset();
        return;
    }
    const std::size_t from = std::max(*m_firstUnread, count - std::min(count, kMaxLinesRead));
    m_firstUnread.reset();
    QString text;
    for (std::size_t line = from; line < count; ++line) {
        if (m_view->IsLineHidden(line)) continue;
        if (!text.isEmpty()) text.append(u'\n');
        text.append(m_view->ReadingOf(line).text);
    }
    if (text.isEmpty()) return;
    emit Announced(text);
    if (!QAccessible::isActive()) return;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(m_view);
    QAccessibleTextInterface* textFace = face ? face->textInterface() : nullptr;
    const int end = textFace ? textFace->characterCount() : 0;
    QAccessibleTextInsertEvent event(m_view, static_cast<int>(std::max<qsizetype>(0, end - text.size())), text);
    QAccessible::updateAccessibility(&event);
}

}  // namespace parlix::render_qt
