// A UI dispatcher for Qt tests that posts to the test's event loop, like the program's own.
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <functional>

#include "engine/session/ui_dispatcher.h"

namespace parlix::test {

class EventLoopDispatcher : public engine::UiDispatcher {
public:
    bool IsUiThread() const override { return QThread::currentThread() == qApp->thread(); }
    void Post(std::function<void()> task) override
    {
        QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection);
    }
};

}  // namespace parlix::test
