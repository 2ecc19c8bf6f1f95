// The bounds of one run of scripts, kept per thread and carried along to the threads it passes.
#include "commands/script_run.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>

#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "engine/protocol/utf_text.h"
#include "settings/ui_messages.h"

namespace parlix::commands {

namespace {

// The scope classes below are what sets this. Holding it by shared_ptr lets a run that other
// threads have adopted outlive the scope that opened it.
thread_local std::shared_ptr<ScriptRun> t_run;

engine::LineOwner NextLineOwner()
{
    // Atomic because runs open on several threads. Numbers start at 2, so no script run shares
    // owner 1 with the chatbot's answers.
    static std::atomic<engine::LineOwner> next{kFirstRunLineOwner};
    return next++;
}

std::u16string Number(std::size_t number)
{
    return engine::ToUtf16(std::to_string(number));
}

// A red line in the server window; the session's page is read on the UI thread only.
void ShowRunNotice(const engine::SERVER& session, settings::UiMessage message,
                   std::initializer_list<std::u16string_view> arguments)
{
    if (!session.chatPage) return;
    // The literal is split after \x03 because "\x0304" would be read as one single escape.
    session.chatPage->AddLine(nullptr, u"\x03" u"04" + settings::FormatUiMessage(message, arguments));
}

}  // namespace

// An answer may queue 10 protocol lines and any other run 50. The opening thread counts as the
// script thread until a ScriptThreadScope moves it.
ScriptRun::ScriptRun(RunOrigin origin)
    : m_origin(origin),
      m_owner(origin == RunOrigin::Answer ? kAnswerLineOwner : NextLineOwner()),
      m_started(std::chrono::steady_clock::now()),
      m_queuedLeft(origin == RunOrigin::Answer ? kMaxAnswerLines : kMaxQueuedRunLines),
      m_scriptThread(std::this_thread::get_id())
{
}

bool ScriptRun::SendsAsScript() const
{
    std::lock_guard lock(m_mutex);
    // Only typed input at depth 0 with no script executing counts as the user's own.
    return m_origin != RunOrigin::Typed || m_depth > 0 || m_scripts > 0;
}

void ScriptRun::EnterScript()
{
    std::lock_guard lock(m_mutex);
    // A count rather than a flag, since scripts can nest: leaving the inner one must not end the
    // outer one's mark. Each call needs its LeaveScript.
    ++m_scripts;
}

void ScriptRun::LeaveScript()
{
    std::lock_guard lock(m_mutex);
    --m_scripts;
}

int ScriptRun::Depth() const
{
    std::lock_guard lock(m_mutex);
    return m_depth;
}

void ScriptRun::SetDepth(int depth)
{
    std::lock_guard lock(m_mutex);
    m_depth = depth;
}

bool ScriptRun::Spent() const
{
    std::lock_guard lock(m_mutex);
    return m_spent;
}

void ScriptRun::Stop()
{
    std::lock_guard lock(m_mutex);
    m_spent = true;
}

bool ScriptRun::TakeLine(const std::shared_ptr<engine::SERVER>& session)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_spent) return false;
        if (m_linesLeft > 0) {
            --m_linesLeft;
            return true;
        }
        // The first 10000 calls succeed; the next one marks the run spent and goes on to the
        // notice. Later calls return at the m_spent check, which keeps the notice to one. After
        // Stop there is none.
        m_spent = true;
    }
    if (session) ShowRunNotice(*session, settings::UiMessage::ScriptRunStopped, {Number(kMaxRunLines)});
    return false;
}

// Counts protocol lines, apart from the ExecuteLine lines of TakeLine. Running out here also sets
// m_spent, so TakeLine refuses the rest of the run too.
bool ScriptRun::TakeQueuedLine(const engine::SERVER& session)
{
    std::optional<std::size_t> waitingBefore;
    {
        std::lock_guard lock(m_mutex);
        if (m_queuedLeft > 0) {
            --m_queuedLeft;
            return true;
        }
        if (m_spent) return false;
        m_spent = true;
        // Copied under the lock because the notices below are shown after it is released.
        waitingBefore = m_waitingBefore;
    }
    if (m_origin != RunOrigin::Answer) {
        ShowRunNotice(session, settings::UiMessage::ScriptLinesDropped, {Number(kMaxQueuedRunLines)});
    } else if (waitingBefore) {
        // Not this answer's length but the earlier ones still waiting cut it.
        ShowRunNotice(session, settings::UiMessage::AnswerLinesBehindEarlier,
                      {Number(*waitingBefore), Number(kMaxWaitingAnswerLines)});
    } else {
        ShowRunNotice(session, settings::UiMessage::AnswerLinesDropped, {Number(kMaxAnswerLines)});
    }
    return false;
}

void ScriptRun::FitBehindWaitingAnswers(std::size_t waiting)
{
    // The min keeps the unsigned subtraction from wrapping. With 25 lines waiting, 5 of 30 are
    // free and the answer's 10 shrink to 5; with 18 waiting, 12 are free and nothing changes; with
    // 40 waiting the room is 0 and the first line is already refused.
    const std::size_t room = kMaxWaitingAnswerLines - std::min(waiting, kMaxWaitingAnswerLines);
    std::lock_guard lock(m_mutex);
    if (room >= m_queuedLeft) return;
    m_queuedLeft = room;
    m_waitingBefore = waiting;
}

std::thread::id ScriptRun::ScriptThread() const
{
    std::lock_guard lock(m_mutex);
    return m_scriptThread;
}

void ScriptRun::SetScriptThread(std::thread::id thread)
{
    std::lock_guard lock(m_mutex);
    m_scriptThread = thread;
}

bool ScriptRun::OnScriptThread() const
{
    // ScriptThread takes the lock itself, and the mutex is not recursive, so this must not be
    // called with m_mutex held.
    return ScriptThread() == std::this_thread::get_id();
}

void ScriptRun::Defer(DeferredScript script)
{
    std::lock_guard lock(m_mutex);
    m_deferred.push_back(std::move(script));
}

std::vector<DeferredScript> ScriptRun::TakeDeferred()
{
    std::lock_guard lock(m_mutex);
    // Taking and emptying happen under one lock, so each deferred script is handed out once, and
    // one added later waits for the next call.
    return std::exchange(m_deferred, {});
}

ScriptRunScope::ScriptRunScope()
{
    // Leaves m_opened false, which tells the destructor to keep its hands off the outer run.
    if (t_run) return;
    t_run = std::make_shared<ScriptRun>(RunOrigin::Typed);
    m_opened = true;
}

ScriptRunScope::ScriptRunScope(RunOrigin origin) : m_previous(std::move(t_run)), m_opened(true)
{
    t_run = std::make_shared<ScriptRun>(origin);
}

ScriptRunScope::~ScriptRunScope()
{
    // Without the check, a scope that opened nothing would replace the outer run with its null
    // m_previous.
    if (m_opened) t_run = std::move(m_previous);
}

std::shared_ptr<ScriptRun> CurrentScriptRun()
{
    return t_run;
}

bool ScriptRunSpent()
{
    return t_run && t_run->Spent();
}

// Copies t_run instead of moving it, so that a null run leaves the open one in place.
AdoptedScriptRun::AdoptedScriptRun(std::shared_ptr<ScriptRun> run) : m_previous(t_run)
{
    if (run) t_run = std::move(run);
}

AdoptedScriptRun::~AdoptedScriptRun()
{
    // t_run belongs to the thread, so these scopes must end on the thread they began on, in
    // reverse order.
    t_run = std::move(m_previous);
}

SuspendedScriptRun::SuspendedScriptRun() : m_previous(std::move(t_run))
{
    // Until the destructor runs, TakeRunLine lets lines through uncounted and CurrentScriptRun
    // gives null.
    t_run = nullptr;
}

SuspendedScriptRun::~SuspendedScriptRun()
{
    t_run = std::move(m_previous);
}

// Remembers the earlier thread before replacing it. Only a reference is kept, so the run must
// outlive this scope.
ScriptThreadScope::ScriptThreadScope(ScriptRun& run) : m_run(run), m_previous(run.ScriptThread())
{
    m_run.SetScriptThread(std::this_thread::get_id());
}

ScriptThreadScope::~ScriptThreadScope()
{
    m_run.SetScriptThread(m_previous);
}

bool TakeRunLine(const std::shared_ptr<engine::SERVER>& session)
{
    return !t_run || t_run->TakeLine(session);
}

}  // namespace parlix::commands
