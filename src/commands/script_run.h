// One run of scripts: what one typed line, trigger, call from another process or chatbot answer
// may do through scripts, and the thread its scripts run on.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "commands/script_commands.h"
#include "engine/session/outgoing_queue.h"

namespace parlix::engine {
class IRCWINDOWBASE;
class SERVER;
}  // namespace parlix::engine

namespace parlix::commands {

// A script can run lines that run scripts: a command list that runs itself several times per
// level would run lines without end, or exponentially many before any depth bound. So one run has
// at most kMaxScriptNesting levels of scripts run by name and at most kMaxRunLines lines through
// ExecuteLine in all. When the lines are spent, the rest of the run is skipped and the server
// window says so once.
inline constexpr int kMaxScriptNesting = 8;
inline constexpr std::size_t kMaxRunLines = 10000;
// What a run may leave for the server to pace: the lines scripts and the chatbot queue wait
// behind the user's, but a loop must not fill the queue for hours either. A script run queues at
// most kMaxQueuedRunLines protocol lines, a chatbot answer kMaxAnswerLines; the rest of the run is
// dropped and the server window says so once.
inline constexpr std::size_t kMaxQueuedRunLines = 50;
inline constexpr std::size_t kMaxAnswerLines = 10;
// A chatbot answers the messages of a nick that typed on one after another, and several nicks in
// turn: each answer waits behind the earlier ones rather than replacing them, or a person would
// miss answers our window shows as sent. What all answers of a session have waiting is bounded
// instead, so a crowd of askers cannot fill the queue for hours either.
inline constexpr std::size_t kMaxWaitingAnswerLines = 3 * kMaxAnswerLines;
// Owners of script lines in a session's outgoing queue: every answer of a session's chatbot is
// the one owner kAnswerLineOwner (so stopping the chatbot drops them all at once); script runs
// get their own numbers from kFirstRunLineOwner up.
inline constexpr engine::LineOwner kAnswerLineOwner = 1;
inline constexpr engine::LineOwner kFirstRunLineOwner = 2;

// Where a run comes from: it decides its lane, its bounds, its time budget and where its errors go.
enum class RunOrigin {
    Typed,    // typed input, menus and startup commands, on the UI thread
    Trigger,  // a received line matched a trigger, on the session thread
    Remote,   // a call from another process outside any run
    Answer,   // a chatbot's answer
};

// A script named by a line of a run while the run's scripts execute on another thread (a trigger's
// session thread): the UI thread only carries the line, the script runs on that thread after it.
struct DeferredScript {
    std::shared_ptr<engine::SERVER> session;
    NamedScript script;
    std::vector<std::u16string> arguments;
    std::shared_ptr<engine::IRCWINDOWBASE> target;
    int depth = 0;
};

// Shared by the threads a run passes through (its script thread, the UI thread carrying its lines,
// the watchdog stopping it); every member may be called from any thread.
class ScriptRun {
public:
    explicit ScriptRun(RunOrigin origin);
    ScriptRun(const ScriptRun&) = delete;
    ScriptRun& operator=(const ScriptRun&) = delete;

    RunOrigin Origin() const { return m_origin; }
    engine::LineOwner LineOwner() const { return m_owner; }
    std::chrono::steady_clock::time_point Started() const { return m_started; }
    // What the user typed (a typed run outside any script) goes on the normal lane; every line a
    // script or the chatbot sends goes on the script lane.
    bool SendsAsScript() const;

    int Depth() const;
    void SetDepth(int depth);
    // A JavaScript or PowerShell script of the run is executing (RunningScript).
    void EnterScript();
    void LeaveScript();

    // The run was stopped or has spent its lines: what is left of it is skipped.
    bool Spent() const;
    void Stop();
    // Takes one line through ExecuteLine. False when the run is spent; when this call spent it,
    // the server window of session says so (UI thread).
    bool TakeLine(const std::shared_ptr<engine::SERVER>& session);
    // Takes one protocol line for the queue. False when the run may queue no more; the first time,
    // the server window says that the rest was dropped and the run is spent. UI thread.
    bool TakeQueuedLine(const engine::SERVER& session);
    // An answer run queues no more than the room that earlier answers, with `waiting` lines still
    // to be sent, leave of kMaxWaitingAnswerLines.
    void FitBehindWaitingAnswers(std::size_t waiting);

    // The thread the run's scripts execute on: the one that opened it, until a runner moves it.
    std::thread::id ScriptThread() const;
    void SetScriptThread(std::thread::id thread);
    bool OnScriptThread() const;

    void Defer(DeferredScript script);
    std::vector<DeferredScript> TakeDeferred();

private:
    const RunOrigin m_origin;
    const engine::LineOwner m_owner;
    const std::chrono::steady_clock::time_point m_started;
    mutable std::mutex m_mutex;  // guards what follows; never held while a line or script runs
    int m_depth = 0;
    int m_scripts = 0;
    std::size_t m_linesLeft = kMaxRunLines;
    std::size_t m_queuedLeft;
    std::optional<std::size_t> m_waitingBefore;  // set when earlier answers left less than a share
    bool m_spent = false;
    std::thread::id m_scriptThread;
    std::vector<DeferredScript> m_deferred;
};

// Opens a run on this thread for its lifetime. Without an origin it opens a typed run unless a
// run is already open here (then it changes nothing): ExecuteLine opens one so for a line that
// arrives outside any run. With an origin it always opens a new run, and the one open before
// comes back at its end: the trigger check opens one per matching trigger.
class ScriptRunScope {
public:
    ScriptRunScope();
    explicit ScriptRunScope(RunOrigin origin);
    ~ScriptRunScope();
    ScriptRunScope(const ScriptRunScope&) = delete;
    ScriptRunScope& operator=(const ScriptRunScope&) = delete;

private:
    std::shared_ptr<ScriptRun> m_previous;
    bool m_opened = false;
};

// The run open on this thread, or null.
std::shared_ptr<ScriptRun> CurrentScriptRun();
// The run open on this thread is spent: a script should stop (the JavaScript host interrupts
// its engine).
bool ScriptRunSpent();

// Makes another thread's run the open run of this thread for its lifetime; null keeps what is
// open.
class AdoptedScriptRun {
public:
    explicit AdoptedScriptRun(std::shared_ptr<ScriptRun> run);
    ~AdoptedScriptRun();
    AdoptedScriptRun(const AdoptedScriptRun&) = delete;
    AdoptedScriptRun& operator=(const AdoptedScriptRun&) = delete;

private:
    std::shared_ptr<ScriptRun> m_previous;
};

// No run is open on this thread for its lifetime: the UI thread, while it waits for a script
// and serves other work meanwhile, must not count that work against the script's run.
class SuspendedScriptRun {
public:
    SuspendedScriptRun();
    ~SuspendedScriptRun();
    SuspendedScriptRun(const SuspendedScriptRun&) = delete;
    SuspendedScriptRun& operator=(const SuspendedScriptRun&) = delete;

private:
    std::shared_ptr<ScriptRun> m_previous;
};

// Makes this thread the script thread of the run for its lifetime (a runner that moved the
// script onto a thread of its own).
class ScriptThreadScope {
public:
    explicit ScriptThreadScope(ScriptRun& run);
    ~ScriptThreadScope();
    ScriptThreadScope(const ScriptThreadScope&) = delete;
    ScriptThreadScope& operator=(const ScriptThreadScope&) = delete;

private:
    ScriptRun& m_run;
    std::thread::id m_previous;
};

// Marks the run as executing a script for its lifetime, so that what the script runs through the
// automation object counts as the script's, not the user's.
class RunningScript {
public:
    explicit RunningScript(ScriptRun& run) : m_run(run) { m_run.EnterScript(); }
    ~RunningScript() { m_run.LeaveScript(); }
    RunningScript(const RunningScript&) = delete;
    RunningScript& operator=(const RunningScript&) = delete;

private:
    ScriptRun& m_run;
};

// Takes one line from the open run (true without one); see ScriptRun::TakeLine.
bool TakeRunLine(const std::shared_ptr<engine::SERVER>& session);

}  // namespace parlix::commands
