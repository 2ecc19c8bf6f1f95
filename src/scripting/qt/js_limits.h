// Bounds on the engine's built-in functions that do unbounded work in one call.
#pragma once

class QJSEngine;

namespace parlix::scripting {

// A built-in call runs to its end in the engine's own code, where neither an interrupt nor the
// watchdog's memory check can reach it: "new Array(2**32 - 1).fill(1)" takes all memory in one
// call, "'x'.repeat(2**30)" two gigabytes, and some calls crash the engine outright (a regular
// expression split of a long text, the text of deeply nested arrays). So before the script runs,
// the array and string methods, Array.from and the buffer constructors are wrapped: a call on
// more than 4 Mi array elements, making more than 1 Mi characters of text, matching a regular
// expression against more than 256 Ki characters, or asking for a buffer of more than 64 MiB
// throws a RangeError the script may catch. Wrapped methods are script functions, so nested
// calls reach the engine's own stack check. Ordinary scripts never come near these bounds.
void InstallBuiltinLimits(QJSEngine& engine);

}  // namespace parlix::scripting
