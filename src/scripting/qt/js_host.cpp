// A JavaScript run: the engine, the case-insensitive "Parlix" object, interrupts and error boxes.
#include "scripting/qt/js_host.h"

#include <QJSEngine>
#include <QRegularExpression>
#include <QStringList>

#include "engine/session/server.h"
#include "scripting/automation_object.h"
#include "scripting/qt/js_automation.h"
#include "scripting/script_interrupts.h"
#include "scripting/script_output.h"

namespace parlix::scripting {

namespace {

// The longest error text shown (one less than the message buffer the scripts were written for,
// which held the terminating zero too).
constexpr qsizetype kMaxErrorText = 999;

// Wraps the host object so that any spelling of a member reaches it ("alert", "ALERT"), as
// scripts written for case-insensitive hosts expect. Nick can only be read and ServerPtr only
// written; any other write does nothing.
constexpr auto kCaseInsensitiveProxy = R"JS(
(function (host) {
    var methods = { test: 'Test', alert: 'Alert', arg: 'Arg', run: 'Run', addservertext: 'AddServerText' };
    return new Proxy({}, {
        get: function (target, name) {
            if (typeof name !== 'string') return undefined;
            var lower = name.toLowerCase();
            if (lower === 'nick') return host.Nick();
            var method = methods.hasOwnProperty(lower) ? methods[lower] : undefined;
            if (method === undefined) return undefined;
            return function () { return host[method].apply(host, arguments); };
        },
        set: function (target, name, value) {
            if (typeof name === 'string' && name.toLowerCase() === 'serverptr') host.SetServerPtr(value);
            return true;
        }
    });
})
)JS";

// The file name of the host's own code, so that its frames are told apart from the script's.
const QString kHostFile = QStringLiteral("parlix-host.js");

// "description - (line:column)" for an uncaught exception. The position is the innermost frame
// of the script itself ("function:line:column:" with no file; column -1 when unknown), not of the
// host's wrapper that a member call went through.
QString ErrorText(const QJSValue& error, const QStringList& stack)
{
    const QString description = error.isError() ? error.property(QStringLiteral("message")).toString() : error.toString();
    int line = error.property(QStringLiteral("lineNumber")).toInt();
    int column = 0;
    static const QRegularExpression position(QStringLiteral(R"(:(\d+):(-?\d+):$)"));
    for (const QString& frame : stack) {
        if (const auto match = position.match(frame); match.hasMatch()) {
            line = match.captured(1).toInt();
            column = std::max(0, match.captured(2).toInt());
            break;
        }
    }
    return QStringLiteral("%1 - (%2:%3)").arg(description).arg(line).arg(column).left(kMaxErrorText);
}

}  // namespace

bool RunJavaScript(const std::shared_ptr<engine::SERVER>& session, const std::u16string& content,
                   const ScriptArguments& arguments)
{
    if (!session || content.empty()) return false;
    QJSEngine engine;
    JsAutomation host(engine, MakeAutomationObject(session, arguments));
    QJSEngine::setObjectOwnership(&host, QJSEngine::CppOwnership);
    const QJSValue wrap = engine.evaluate(QString::fromLatin1(kCaseInsensitiveProxy), kHostFile);
    engine.globalObject().setProperty(QStringLiteral("Parlix"), wrap.call({engine.newQObject(&host)}));

    // Ends before the engine does, so an interrupt never reaches a destroyed engine.
    const ScriptInterruptRegistration registration(session->Handle(), [&engine] { engine.setInterrupted(true); });
    QStringList stack;
    const QJSValue result = engine.evaluate(QString::fromStdU16String(content), QString(), 1, &stack);
    if (!result.isError() && stack.isEmpty()) return true;
    if (!engine.isInterrupted()) ShowScriptMessage(session, u"Error", ErrorText(result, stack).toStdU16String());
    return false;
}

}  // namespace parlix::scripting
