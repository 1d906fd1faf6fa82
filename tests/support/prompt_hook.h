#pragma once

namespace support {

// Makes an unexpected question to any ScriptedPrompts fail the running test (ADD_FAILURE)
// instead of aborting. The shared main() installs it.
void installPromptFailureHook();

}  // namespace support
