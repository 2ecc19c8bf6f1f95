// Stand-ins for the command processor's command-list runner and run scope, so that the scripting
// tests can see what a trigger hands over. Weak, so that a linked definition takes precedence.
#include "command_list_stub.h"

#include "commands/command_processor.h"
#include "commands/script_run.h"

namespace parlix::test {

std::vector<CommandListCall>& CommandListCalls()
{
    static std::vector<CommandListCall> calls;
    return calls;
}

}  // namespace parlix::test

namespace parlix::commands {

__attribute__((weak)) void RunCommandList(const std::shared_ptr<engine::SERVER>& session, std::u16string_view content,
                                          const std::shared_ptr<engine::IRCWINDOWBASE>&)
{
    test::CommandListCalls().push_back({session != nullptr, std::u16string(content)});
}

__attribute__((weak)) ScriptRunScope::ScriptRunScope() = default;
__attribute__((weak)) ScriptRunScope::~ScriptRunScope() = default;

}  // namespace parlix::commands
