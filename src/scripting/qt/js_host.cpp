// A JavaScript run: the engine and its thread, the case-insensitive "Parlix" object, interrupts
// and where errors go.
#include "scripting/qt/js_host.h"

#include <QJSEngine>
#include <QRegularExpression>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "commands/script_run.h"
#include "engine/session/server.h"
#include "engine/session/session_ui.h"
#include "scripting/automation_object.h"
#include "scripting/qt/js_automation.h"
#include "scripting/qt/js_limits.h"
#include "scripting/script_budgets.h"
#include "scripting/script_interrupts.h"
#include "scripting/script_output.h"
#include "scripting/ui_wait.h"
#include "settings/ui_messages.h"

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

// How an evaluation ended.
struct JsOutcome {
    bool ok = false;
    QString error;                     // an uncaught error to report
    std::optional<StopReason> stopped;  // why the engine was interrupted, when it was
};

std::u16string Decimal(long long value)
{
    return QString::number(value).toStdU16String();
}

// Runs the script in an engine of this thread; run is the run it belongs to (never null).
JsOutcome Evaluate(const std::shared_ptr<engine::SERVER>& session, const std::u16string& content,
                   const ScriptArguments& arguments, const std::shared_ptr<commands::ScriptRun>& run)
{
    QJSEngine engine;
    InstallBuiltinLimits(engine);
    JsAutomation host(engine, MakeAutomationObject(session, arguments));
    QJSEngine::setObjectOwnership(&host, QJSEngine::CppOwnership);
    const QJSValue wrap = engine.evaluate(QString::fromLatin1(kCaseInsensitiveProxy), kHostFile);
    engine.globalObject().setProperty(QStringLiteral("Parlix"), wrap.call({engine.newQObject(&host)}));

    // The first reason stands; setInterrupted may be called from any thread.
    std::atomic<int> stoppedBy{-1};
    const auto interrupt = [&engine, &stoppedBy, run](StopReason reason) {
        int none = -1;
        stoppedBy.compare_exchange_strong(none, static_cast<int>(reason));
        engine.setInterrupted(true);
        run->Stop();
    };
    JsOutcome outcome;
    const commands::RunningScript running(*run);
    {
        // Ends before the engine does, so an interrupt never reaches a destroyed engine. The
        // engine has no bound on its heap: its environment settings (QV4_MM_MAX_CHUNK_SIZE, the
        // stack and call-depth sizes) shape chunks and recursion, not the total, and a failed
        // allocation is fatal in it (std::bad_alloc thrown through its own and generated code,
        // or a deliberate crash), so it cannot be caught either. Hence the watchdog measures
        // what the process grows by while the script runs and interrupts it past the budget,
        // before memory runs out; the calls that grow without bound in one step are refused by
        // InstallBuiltinLimits.
        const ScriptInterruptRegistration registration(session->Handle(), interrupt,
                                                       ScriptLimits{RunDeadline(*run), /*watchMemory*/ true});
        QStringList stack;
        const QJSValue result = engine.evaluate(QString::fromStdU16String(content), QString(), 1, &stack);
        outcome.ok = !result.isError() && stack.isEmpty();
        if (!outcome.ok && !engine.isInterrupted()) outcome.error = ErrorText(result, stack);
    }
    if (stoppedBy >= 0) outcome.stopped = static_cast<StopReason>(stoppedBy.load());
    return outcome;
}

// On the UI thread the engine gets a thread of its own, which the run's scripts then run on;
// the UI thread serves the script's calls meanwhile.
JsOutcome EvaluateOffUi(const std::shared_ptr<engine::SERVER>& session, const std::u16string& content,
                        const ScriptArguments& arguments, const std::shared_ptr<commands::ScriptRun>& run)
{
    JsOutcome outcome;
    std::atomic<bool> done{false};
    std::thread engineThread([&] {
        const commands::AdoptedScriptRun adopted(run);
        const commands::ScriptThreadScope scriptThread(*run);
        outcome = Evaluate(session, content, arguments, run);
        done = true;
    });
    WaitOnUi([&] { return done.load(); });
    engineThread.join();
    return outcome;
}

void Report(const std::shared_ptr<engine::SERVER>& session, const commands::ScriptRun& run, const JsOutcome& outcome)
{
    const ScriptBudgets budgets = CurrentScriptBudgets();
    if (outcome.stopped == StopReason::Time) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(TimeBudget(run.Origin())).count();
        AddServerLine(session, u"\x03" u"04" + settings::FormatUiMessage(settings::UiMessage::ScriptTimedOut, {Decimal(seconds)}));
    } else if (outcome.stopped == StopReason::Memory) {
        const auto megabytes = static_cast<long long>(budgets.memoryBytes >> 20);
        AddServerLine(session, u"\x03" u"04" + settings::FormatUiMessage(settings::UiMessage::ScriptOutOfMemory, {Decimal(megabytes)}));
    }
    if (outcome.error.isEmpty()) return;
    // A received line must never open a box: the user would have to answer every repetition.
    if (run.Origin() == commands::RunOrigin::Trigger) {
        AddScriptErrorLine(session, outcome.error.toStdU16String());
    } else {
        ShowScriptMessage(session, u"Error", outcome.error.toStdU16String());
    }
}

}  // namespace

bool RunJavaScript(const std::shared_ptr<engine::SERVER>& session, const std::u16string& content,
                   const ScriptArguments& arguments)
{
    if (!session || content.empty()) return false;
    // A direct call outside any run (none in the program) gets a run of its own.
    std::optional<commands::ScriptRunScope> own;
    if (!commands::CurrentScriptRun()) {
        own.emplace(engine::OnUiThread() ? commands::RunOrigin::Typed : commands::RunOrigin::Trigger);
    }
    const auto run = commands::CurrentScriptRun();
    const JsOutcome outcome = engine::OnUiThread() ? EvaluateOffUi(session, content, arguments, run)
                                                   : Evaluate(session, content, arguments, run);
    Report(session, *run, outcome);
    return outcome.ok;
}

}  // namespace parlix::scripting
