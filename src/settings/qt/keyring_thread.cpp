// The keyring thread: a QThread with its event loop and one object to post work to.
#include "settings/qt/keyring_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <memory>
#include <mutex>

namespace parlix::settings_qt {

namespace {

struct Runner {
    std::mutex mutex;
    std::unique_ptr<QThread> thread;
    std::unique_ptr<QObject> context;  // lives on the thread; posted work runs in its name
    bool stopped = false;              // once stopped, never started again (see the header)
};

Runner& TheRunner()
{
    static Runner runner;
    return runner;
}

// Called from the application object's destructor, while the event machinery still exists.
void Stop()
{
    Runner& runner = TheRunner();
    std::unique_ptr<QThread> thread;
    QObject* context = nullptr;
    {
        std::lock_guard lock(runner.mutex);
        runner.stopped = true;
        thread = std::move(runner.thread);
        context = runner.context.release();
    }
    if (!thread) return;
    thread->quit();
    thread->wait();
    // Its thread has ended, so nothing can run in its name any more.
    delete context;
}

}  // namespace

bool KeyringThread::Post(std::function<void()> task)
{
    Runner& runner = TheRunner();
    std::lock_guard lock(runner.mutex);
    if (runner.stopped || !QCoreApplication::instance()) return false;
    if (!runner.thread) {
        runner.thread = std::make_unique<QThread>();
        runner.thread->setObjectName(QStringLiteral("keyring"));
        runner.context = std::make_unique<QObject>();
        runner.context->moveToThread(runner.thread.get());
        runner.thread->start();
        qAddPostRoutine(Stop);
    }
    return QMetaObject::invokeMethod(runner.context.get(), std::move(task), Qt::QueuedConnection);
}

}  // namespace parlix::settings_qt
