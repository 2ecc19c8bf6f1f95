// A second instance for the bus tests: one session with the nick "second", its automation object
// served on the session bus. Prints "<session handle> <1 when it got the shared name, else 0>"
// and serves until its standard input closes.
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "engine/session/server.h"
#include "engine/session/session_list.h"
#include "engine/session/session_ui.h"
#include "scripting/automation_object.h"
#include "scripting/qt/dbus_automation.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    parlix::engine::MarkUiThread();
    const auto session = std::make_shared<parlix::engine::SERVER>();
    session->SetNick(u"second");
    parlix::engine::AddSession(session);
    const auto object = parlix::scripting::MakeAutomationObject(session, {u"/second"});
    if (!parlix::scripting::StartAutomationBus()) return 1;
    std::printf("%llu %d\n", static_cast<unsigned long long>(session->Handle()),
                parlix::scripting::OwnsSharedBusName() ? 1 : 0);
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char byte = 0;
        if (read(STDIN_FILENO, &byte, 1) <= 0) app.quit();
    });
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);  // a safety net if the test is gone
    const int status = app.exec();
    parlix::scripting::StopAutomationBus();
    parlix::engine::RemoveSession(session.get());
    return status;
}
