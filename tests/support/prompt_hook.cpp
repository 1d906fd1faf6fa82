/*
 * Registers a default handler that reports the kind and text of an unexpected question as a
 * non-fatal failure, so the test body runs on.
 */
#include "tests/support/prompt_hook.h"

#include <gtest/gtest.h>

#include "platform/fakes/scripted_prompts.h"

namespace support {

void installPromptFailureHook() {
    platform::fakes::ScriptedPrompts::setDefaultUnexpectedHandler(
        [](const platform::fakes::ScriptedPrompts::Asked& a) {
            ADD_FAILURE() << "Unexpected " << a.kind.toStdString() << " prompt: \"" << a.text.toStdString()
                          << "\"";
        });
}

}  // namespace support
