// The installed JavaScript and PowerShell runners, shared by every thread that runs scripts.
#include "scripting/script_runners.h"

#include <mutex>

namespace parlix::scripting {

namespace {

struct Installed {
    std::mutex mutex;
    std::shared_ptr<ScriptRunners> runners;
};

Installed& TheRunners()
{
    static Installed installed;
    return installed;
}

}  // namespace

void SetScriptRunners(std::shared_ptr<ScriptRunners> runners)
{
    auto& installed = TheRunners();
    std::lock_guard lock(installed.mutex);
    installed.runners = std::move(runners);
}

std::shared_ptr<ScriptRunners> CurrentScriptRunners()
{
    auto& installed = TheRunners();
    std::lock_guard lock(installed.mutex);
    return installed.runners;
}

}  // namespace parlix::scripting
