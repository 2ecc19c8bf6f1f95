// The process-wide services the command processor reaches beyond a session.
#include "commands/command_environment.h"

#include <mutex>

namespace parlix::commands {

namespace {

// One lock for both values, held only to copy a value in or out.
struct Environment {
    std::mutex mutex;
    std::shared_ptr<ScriptCommands> scripts;
    engine::UiServices* desktop = nullptr;
};

Environment& TheEnvironment()
{
    static Environment environment;
    return environment;
}

}  // namespace

void SetScriptCommands(std::shared_ptr<ScriptCommands> scripts)
{
    auto& environment = TheEnvironment();
    std::lock_guard lock(environment.mutex);
    environment.scripts = std::move(scripts);
}

std::shared_ptr<ScriptCommands> CurrentScriptCommands()
{
    auto& environment = TheEnvironment();
    std::lock_guard lock(environment.mutex);
    return environment.scripts;
}

void SetDesktopServices(engine::UiServices* services)
{
    auto& environment = TheEnvironment();
    std::lock_guard lock(environment.mutex);
    environment.desktop = services;
}

engine::UiServices* CurrentDesktopServices()
{
    auto& environment = TheEnvironment();
    std::lock_guard lock(environment.mutex);
    return environment.desktop;
}

}  // namespace parlix::commands
