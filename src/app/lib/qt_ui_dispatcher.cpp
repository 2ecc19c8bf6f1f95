// The UI thread's identity and the dispatcher that posts to it.
#include "app/lib/qt_ui_dispatcher.h"

#include "engine/session/session_ui.h"

#include <QCoreApplication>
#include <QEvent>

#include <chrono>

namespace parlix::app {

namespace {

std::thread::id g_uiThread;

// Posted tasks run for at most this long before timers, input and painting get their turn: a
// quarter of a 60 Hz frame, so a frame is never missed for posted work alone.
constexpr std::chrono::microseconds kSlice{2000};

QEvent::Type DrainEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

}  // namespace

class QtUiDispatcher::Receiver : public QObject {
public:
    explicit Receiver(QtUiDispatcher& dispatcher) : m_dispatcher(dispatcher) {}

    bool event(QEvent* event) override
    {
        if (event->type() != DrainEventType()) return QObject::event(event);
        m_dispatcher.Drain();
        return true;
    }

private:
    QtUiDispatcher& m_dispatcher;
};

void RecordUiThread()
{
    g_uiThread = std::this_thread::get_id();
    engine::MarkUiThread();
}

std::thread::id UiThreadId()
{
    return g_uiThread;
}

QtUiDispatcher::QtUiDispatcher() : m_receiver(std::make_unique<Receiver>(*this)) {}

QtUiDispatcher::~QtUiDispatcher() = default;

bool QtUiDispatcher::IsUiThread() const
{
    return std::this_thread::get_id() == g_uiThread;
}

void QtUiDispatcher::Post(std::function<void()> task)
{
    // Queued even on the UI thread: callers that want to run at once check IsUiThread first.
    std::lock_guard lock(m_mutex);
    m_tasks.push_back(std::move(task));
    PostDrainLocked();
}

void QtUiDispatcher::PostDrainLocked()
{
    if (m_drainPosted) return;
    m_drainPosted = true;
    // Below the normal priority: input and other events already queued go first.
    QCoreApplication::postEvent(m_receiver.get(), new QEvent(DrainEventType()), Qt::LowEventPriority);
}

void QtUiDispatcher::Drain()
{
    {
        // From here a post sends a new drain event, so a task that turns the event loop inside
        // still has the tasks behind it run.
        std::lock_guard lock(m_mutex);
        m_drainPosted = false;
    }
    const auto end = std::chrono::steady_clock::now() + kSlice;
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(m_mutex);
            if (m_tasks.empty()) return;
            if (std::chrono::steady_clock::now() >= end) {
                PostDrainLocked();
                return;
            }
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
    }
}

}  // namespace parlix::app
