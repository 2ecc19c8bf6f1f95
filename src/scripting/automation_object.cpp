// The automation object's members and the process-wide most recent object.
#include "scripting/automation_object.h"

#include <atomic>
#include <map>
#include <optional>
#include <utility>

#include "commands/command_processor.h"
#include "commands/script_run.h"
#include "engine/session/server.h"
#include "engine/session/session_list.h"
#include "engine/session/session_ui.h"
#include "scripting/script_output.h"

namespace parlix::scripting {

namespace {

// Every object made by MakeAutomationObject while it lives, by id: a child reaches its own run's
// object by path. Weak, so a listed object still ends with its run. Defined before g_recent, so
// it is still there when the most recent object ends at exit and unlists itself.
std::mutex g_liveMutex;
std::map<std::uint64_t, std::weak_ptr<AutomationObject>> g_live;

// Carries a script's member calls into the engine and remembers the last object made, for callers
// that hold no reference to one. Members that show or change something go through OnHomeUi, which
// picks the page by the session the run was made for, while the work acts on whichever session
// m_session is bound to by then. Arg, Nick and SetServerPtr answer directly on the calling thread.
std::mutex g_recentMutex;
std::shared_ptr<AutomationObject> g_recent;

std::uint64_t NextObjectId()
{
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

AutomationResult Shown(bool shown)
{
    return shown ? AutomationResult::Ok : AutomationResult::Refused;
}

}  // namespace

AutomationObject::AutomationObject(const std::shared_ptr<engine::SERVER>& session, ScriptArguments arguments)
    : m_id(NextObjectId()),
      m_session(session),
      m_home(session),
      m_arguments(std::move(arguments)),
      m_run(commands::CurrentScriptRun())
{
}

AutomationObject::~AutomationObject()
{
    std::lock_guard lock(g_liveMutex);
    g_live.erase(m_id);
}

template <class Work>
AutomationResult AutomationObject::OnHomeUi(Work&& work)
{
    // The caller's run goes along, so a script's lines count against its own bounds; a call from
    // another process has no run of its own and belongs to the run that made this object.
    auto run = commands::CurrentScriptRun();
    if (!run) run = m_run.lock();
    const auto inRun = [&] {
        const commands::AdoptedScriptRun adopted(run);
        std::optional<commands::ScriptRunScope> remote;
        if (!run) remote.emplace(commands::RunOrigin::Remote);
        return work();
    };
    const auto home = m_home.lock();
    if (!home) return inRun();
    AutomationResult result = AutomationResult::Refused;
    const bool ran = engine::RunOnSessionUi(home, [&] { result = inRun(); });
    // The scripts that work named run here when this is the thread of the run's scripts.
    if (run && run->OnScriptThread() && !engine::OnUiThread()) commands::RunDeferredScripts();
    return ran ? result : AutomationResult::NoSession;  // the run's own page is gone or closing
}

AutomationResult AutomationObject::Test()
{
    return OnHomeUi([&] { return Shown(ShowScriptMessage(Session(), u"Script Test", u"Hello from script!")); });
}

AutomationResult AutomationObject::Alert(const std::u16string& message)
{
    return OnHomeUi([&] { return Shown(ShowScriptMessage(Session(), u"Parlix", message)); });
}

std::u16string AutomationObject::Arg(int n) const
{
    if (n < 0 || static_cast<std::size_t>(n) >= m_arguments.size()) return {};
    return m_arguments[static_cast<std::size_t>(n)];
}

AutomationResult AutomationObject::Run(const std::u16string& line)
{
    return OnHomeUi([&] {
        // Read when the work runs, not when Run was called, so the line goes to the session bound
        // at that moment.
        const auto session = Session();
        if (!session) return AutomationResult::NoSession;
        commands::ExecuteLine(session, line);
        return AutomationResult::Ok;
    });
}

AutomationResult AutomationObject::AddServerText(const std::u16string& text)
{
    return OnHomeUi([&] { return AddServerLine(Session(), text) ? AutomationResult::Ok : AutomationResult::NoSession; });
}

bool AutomationObject::SetServerPtr(std::uint64_t handle)
{
    // Looked up before m_mutex is taken, so the lock covers only the assignment and a failed
    // lookup leaves the old binding alone.
    auto session = engine::FindSession(handle);
    if (!session) return false;
    std::lock_guard lock(m_mutex);
    m_session = std::move(session);
    return true;
}

std::u16string AutomationObject::Nick() const
{
    const auto session = Session();
    if (!session) return u"Parlix";
    // A trigger runs on the session thread before the UI thread has taken the lines handed over
    // ahead of it: read there, after them, a rename in 001 or NICK is already seen. The wait goes
    // through the run's own page, as every call does (see OnHomeUi). Without a page to wait for
    // (closing, or never shown) the last nick known is the answer.
    const auto home = m_home.lock();
    std::u16string nick;
    const bool read = engine::RunOnSessionUi(home ? home : session, [&] { nick = session->NickSnapshot(); });
    return read ? nick : session->NickSnapshot();
}

std::shared_ptr<engine::SERVER> AutomationObject::Session() const
{
    std::lock_guard lock(m_mutex);
    return m_session.lock();
}

std::shared_ptr<AutomationObject> MakeAutomationObject(const std::shared_ptr<engine::SERVER>& session,
                                                       ScriptArguments arguments)
{
    auto object = std::make_shared<AutomationObject>(session, std::move(arguments));
    {
        std::lock_guard lock(g_liveMutex);
        g_live.emplace(object->Id(), object);
    }
    std::shared_ptr<AutomationObject> replaced;  // released outside the lock: its destructor unlists it
    {
        std::lock_guard lock(g_recentMutex);
        replaced = std::exchange(g_recent, object);
    }
    return object;
}

std::shared_ptr<AutomationObject> FindAutomationObject(std::uint64_t id)
{
    std::lock_guard lock(g_liveMutex);
    const auto found = g_live.find(id);
    return found == g_live.end() ? nullptr : found->second.lock();
}

std::shared_ptr<AutomationObject> MostRecentAutomationObject()
{
    std::lock_guard lock(g_recentMutex);
    return g_recent;
}

}  // namespace parlix::scripting
