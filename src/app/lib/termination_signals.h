// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal, so the program ends the orderly way.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace parlix::app {

// Installs handlers for SIGTERM, SIGINT and SIGHUP that only write the signal's number into a
// pipe (the one thing a handler may safely do); the UI thread reads the pipe through a
// QSocketNotifier and emits Requested. One instance per process; the handlers go back to the
// default action when it is destroyed.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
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
