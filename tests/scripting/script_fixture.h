// A connected session on a chat page for script tests: listed as a live session, with scripted message boxes.
#pragma once

#include <string>
#include <vector>

#include "commands/command_environment.h"
#include "commands/session_fixture.h"
#include "engine/session/session_list.h"
#include "engine/session/session_ui.h"
#include "scripting/ui_wait.h"
#include "support/ui_services_fake.h"

namespace parlix::test {

// The test thread is the UI thread; message boxes land in `boxes`. While it waits for a script
// that runs elsewhere it serves the dispatcher, as the program's event loop would.
class ScriptFixture : public SessionFixture {
protected:
    ScriptFixture()
    {
        engine::MarkUiThread();
        commands::SetDesktopServices(&boxes);
        engine::AddSession(session);
        scripting::SetUiWaiter([this](const std::function<bool()>& finished) {
            while (!dispatcher.DrainUntil(finished)) {
            }
        });
    }
    ~ScriptFixture() override
    {
        scripting::SetUiWaiter(nullptr);
        engine::RemoveSession(session.get());
        commands::SetDesktopServices(nullptr);
    }

    // The lines of the server window (UTF-8).
    std::vector<std::string> ServerLines() const
    {
        std::vector<std::string> lines;
        for (const auto& [window, text] : Shown()) {
            if (window == 0) lines.push_back(text);
        }
        return lines;
    }

    UiServicesFake boxes;
};

}  // namespace parlix::test
