// The program's start-up order and exit, callable from main and from tests.
#pragma once

namespace parlix::app {

// Runs Parlix with the command line: loads the settings, shows the main window, runs the event
// loop until the last window closes or a termination signal arrives, saves the settings once
// more. Returns 0, 1 when there is no folder for the settings (no home folder), or 2 when the
// command line cannot be used.
int RunParlix(int argc, char** argv);

}  // namespace parlix::app
