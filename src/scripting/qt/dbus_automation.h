// The automation object on the session bus, where scripts in other processes reach it.
#pragma once

namespace parlix::scripting {

// Serves the most recent automation object as /Parlix (interface org.parlix.Automation) under
// the name org.parlix.Parlix on the session bus: methods Test, Alert(s), Arg(i) -> s, Run(s),
// AddServerText(s); properties ServerPtr (t, write-only) and Nick (s, read-only); member and
// property names in any letter case, as the JavaScript object takes them. Calls are
// served on the UI thread. False, and nothing served, without a session bus or when the name is
// taken. UI thread.
bool StartAutomationBus();
// Stops serving (at exit). UI thread.
void StopAutomationBus();

}  // namespace parlix::scripting
