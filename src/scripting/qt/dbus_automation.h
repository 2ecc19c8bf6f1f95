// The automation object on the session bus, where scripts in other processes reach it.
#pragma once

namespace parlix::scripting {

// Serves the most recent automation object as /Parlix, and each live run's own object as
// /Parlix/run/N (interface org.parlix.Automation, UnknownObject once the run has ended), under
// this instance's name org.parlix.Parlix.i<pid> and, when no other instance holds it,
// org.parlix.Parlix: methods Test, Alert(s), Arg(i) -> s, Run(s), AddServerText(s); properties
// ServerPtr (t, write-only) and Nick (s, read-only); member and property names in any letter
// case, as the JavaScript object takes them. Calls are served on the UI thread. False, and
// nothing served, without a session bus. UI thread.
bool StartAutomationBus();
// Whether this instance got org.parlix.Parlix (false while not serving). UI thread.
bool OwnsSharedBusName();
// Stops serving (at exit). UI thread.
void StopAutomationBus();

}  // namespace parlix::scripting
