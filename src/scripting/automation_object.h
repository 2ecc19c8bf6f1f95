// The automation object: what a script reaches as "Parlix" (arguments, nick, message boxes, commands).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "scripting/script_runners.h"

namespace parlix::commands {
class ScriptRun;
}
namespace parlix::engine {
class SERVER;
}

namespace parlix::scripting {

// How a member call ended; the JavaScript host and the D-Bus object turn failures into errors.
enum class AutomationResult {
    Ok,
    NoSession,  // the object has no live session (or it has no page to act on)
    Refused,    // the request could not be carried out (a message box that could not be shown)
};

// One per JavaScript or PowerShell run. Its members may be called from any thread (the script's
// own thread, or the UI thread serving another process); the session binding has a lock. The
// session is held weakly: a script never keeps a closed session alive. So is the run it was made
// in: calls from another process (a PowerShell child) count against that run while it lasts,
// and the scripts they name run on its thread.
class AutomationObject {
public:
    AutomationObject(const std::shared_ptr<engine::SERVER>& session, ScriptArguments arguments);
    ~AutomationObject();
    AutomationObject(const AutomationObject&) = delete;
    AutomationObject& operator=(const AutomationObject&) = delete;

    // The object's number in this process, from 1; it names the object's own bus path
    // (RunObjectPath) while the object lives.
    std::uint64_t Id() const { return m_id; }

    // A message box "Hello from script!" titled "Script Test".
    AutomationResult Test();
    // A message box with the text, titled "Parlix".
    AutomationResult Alert(const std::u16string& message);
    // Argument n of the run; empty when n is negative or not below the number of arguments.
    std::u16string Arg(int n) const;
    // Runs the text as a typed line of the session (no target window).
    AutomationResult Run(const std::u16string& line);
    // Adds the text as a line to the session's server window.
    AutomationResult AddServerText(const std::u16string& text);
    // Binds the object to the live session with this handle; false (binding unchanged) when no
    // live session has it.
    bool SetServerPtr(std::uint64_t handle);
    // The user's nick on the session as the session's UI thread has it after the lines handed to
    // it before this call; "Parlix" without a session.
    std::u16string Nick() const;

    // The bound session, or null.
    std::shared_ptr<engine::SERVER> Session() const;

private:
    // Runs a member's work on the UI thread through the run's own session, so that a script
    // bound to another session waits only on its own page (which gives up when its thread is
    // being joined), never on a page that has no reason to give up. The work runs in the
    // caller's run; a call outside any run opens a remote one.
    template <class Work>
    AutomationResult OnHomeUi(Work&& work);

    const std::uint64_t m_id;
    mutable std::mutex m_mutex;  // guards m_session only
    std::weak_ptr<engine::SERVER> m_session;
    const std::weak_ptr<engine::SERVER> m_home;  // the session the run was made for; never rebound
    const ScriptArguments m_arguments;
    const std::weak_ptr<commands::ScriptRun> m_run;  // the run open where the object was made
};

// Makes the automation object of a run (the run open on the calling thread); it becomes the most
// recent one, which other processes reach (and which stays alive until a newer one replaces it).
// Any thread.
std::shared_ptr<AutomationObject> MakeAutomationObject(const std::shared_ptr<engine::SERVER>& session,
                                                       ScriptArguments arguments);
// The most recently made automation object, or null before the first run. Any thread.
std::shared_ptr<AutomationObject> MostRecentAutomationObject();
// The live object with this id (made by MakeAutomationObject and not yet destroyed), or null.
// Any thread.
std::shared_ptr<AutomationObject> FindAutomationObject(std::uint64_t id);

}  // namespace parlix::scripting
