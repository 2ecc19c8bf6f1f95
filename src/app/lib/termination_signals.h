// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal, so the program ends the orderly way.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace parlix::app {

// Handlers for SIGTERM, SIGINT and SIGHUP only write the signal's number into a pipe (the one
// thing a handler may safely do); the UI thread reads the pipe through a QSocketNotifier and
// emits Requested. One instance per process; the handlers go back to the default action when it
// is destroyed.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    // Installs the handlers before any window exists, so a signal during start-up is kept in
    // the pipe and handled once the event loop runs, instead of killing the process unsaved.
    // False when the pipe cannot be made. Calling it again does nothing.
    static bool Install();

    // Installs the handlers when Install was not called, and watches the pipe.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe or the handlers could not be set up; the signals then keep their
    // default action.
    bool IsActive() const { return m_notifier != nullptr; }

signals:
    void Requested(int signalNumber);

private:
    void OnReadable();

    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace parlix::app
