// The QObject a JavaScript run sees behind its global "Parlix": forwards to the run's automation object.
#pragma once

#include <QJSValue>
#include <QObject>
#include <QString>

#include <memory>

#include "scripting/automation_object.h"

class QJSEngine;

namespace parlix::scripting {

// Lives on the run's thread for the run. A member that fails throws a JavaScript error, as a
// failing member call does in any script engine; the script may catch it. After Run, a run that
// has spent its lines stops the engine.
class JsAutomation : public QObject {
    Q_OBJECT
public:
    JsAutomation(QJSEngine& engine, std::shared_ptr<AutomationObject> object);

    Q_INVOKABLE void Test();
    Q_INVOKABLE void Alert(const QString& message);
    Q_INVOKABLE QString Arg(int n) const;
    Q_INVOKABLE void Run(const QString& line);
    Q_INVOKABLE void AddServerText(const QString& text);
    // The setter of ServerPtr: a session handle as a number (or decimal text).
    Q_INVOKABLE void SetServerPtr(const QJSValue& handle);
    Q_INVOKABLE QString Nick() const;

private:
    void Check(AutomationResult result);

    QJSEngine& m_engine;
    std::shared_ptr<AutomationObject> m_object;
};

}  // namespace parlix::scripting
