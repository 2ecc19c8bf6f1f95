// Records the command lists that scripts hand to the command processor, for the scripting tests.
#pragma once

#include <string>
#include <vector>

namespace parlix::test {

struct CommandListCall {
    bool hadSession = false;
    std::u16string content;
};

// Every RunCommandList call since the last ClearCommandListCalls, in order.
std::vector<CommandListCall>& CommandListCalls();
inline void ClearCommandListCalls() { CommandListCalls().clear(); }

}  // namespace parlix::test
