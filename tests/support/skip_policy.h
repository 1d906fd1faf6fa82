#pragma once
// Skips on the CI machine. CI installs every package the tests need (socat, Xvfb, D-Bus, the
// keyring daemon, the locales, FFTW), so there a skip means a test that silently stopped running:
// with CI=true in the environment the shared main() fails the run for every skip and prints its
// reason. A skip that no package can change (a test's child-process mode, the processor, running
// as root) is marked with SUITE_SKIP_BY_DESIGN() instead of GTEST_SKIP().

#include <gtest/gtest.h>

namespace support {

// True when CI=true (or 1) is set.
bool onCi();
// Marks the running test's next skip as allowed on CI; returns 0 for the macro below.
int allowSkipOnCi();
// Puts the listener that collects disallowed skips in place of the framework's printer, so a
// disallowed skip is printed as a failure; failedSkips() reports them after the run.
void installSkipPolicy(::testing::TestEventListeners& listeners);
// Prints each disallowed skip with its reason; the number of them.
int failedSkips();

}  // namespace support

// Used like GTEST_SKIP(): SUITE_SKIP_BY_DESIGN() << "reason";
#define SUITE_SKIP_BY_DESIGN()          \
    switch (::support::allowSkipOnCi()) \
    case 0:                             \
    default:                            \
        GTEST_SKIP()
