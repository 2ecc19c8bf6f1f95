// The UI thread's identity and the dispatcher that posts to it.
#include "app/lib/qt_ui_dispatcher.h"

#include "engine/session/session_ui.h"

#include <QMetaObject>

namespace parlix::app {

namespace {

std::thread::id g_uiThread;

}  // namespace

void RecordUiThread()
{
    g_uiThread = std::this_thread::get_id();
    engine::MarkUiThread();
}

std::thread::id UiThreadId()
{
    return g_uiThread;
}

QtUiDispatcher::QtUiDispatcher() : m_receiver(std::make_unique<QObject>()) {}

QtUiDispatcher::~QtUiDispatcher() = default;

bool QtUiDispatcher::IsUiThread() const
{
    return std::this_thread::get_id() == g_uiThread;
}

void QtUiDispatcher::Post(std::function<void()> task)
{
    // Queued even on the UI thread: callers that want to run at once check IsUiThread first.
    QMetaObject::invokeMethod(m_receiver.get(), std::move(task), Qt::QueuedConnection);
}

}  // namespace parlix::app
