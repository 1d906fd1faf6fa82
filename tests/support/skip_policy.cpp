/*
 * Turns a skipped test into a failure unless the test has allowed the skip beforehand. The
 * listener stands between the framework and its printer and passes events on, and at a skip it
 * looks at a flag that each test start clears and allowSkipOnCi() sets. Disallowed skips gather in
 * one list, which decides how the closing summary is printed and what failedSkips() returns. So
 * the policy has to be installed before the run and the count read after it.
 */
#include "tests/support/skip_policy.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace support {

namespace {

// SUITE_SKIP_BY_DESIGN() sets this before its GTEST_SKIP() reports the skip, so the listener
// already sees it; it then holds until the next test starts.
bool g_skipAllowed = false;
std::vector<std::string> g_failedSkips;

// Wraps the test framework's printer: a disallowed skip is printed as a failure, never as
// "[  SKIPPED ]", because CTest counts a test whose output has that line as skipped whatever
// its exit code.
class SkipPolicyPrinter : public ::testing::TestEventListener {
public:
    // Takes ownership of the printer.
    explicit SkipPolicyPrinter(::testing::TestEventListener* printer) : m_printer(printer) {}

    void OnTestProgramStart(const ::testing::UnitTest& u) override { m_printer->OnTestProgramStart(u); }
    void OnTestIterationStart(const ::testing::UnitTest& u, int i) override {
        m_printer->OnTestIterationStart(u, i);
    }
    void OnEnvironmentsSetUpStart(const ::testing::UnitTest& u) override {
        m_printer->OnEnvironmentsSetUpStart(u);
    }
    void OnEnvironmentsSetUpEnd(const ::testing::UnitTest& u) override {
        m_printer->OnEnvironmentsSetUpEnd(u);
    }
    void OnTestSuiteStart(const ::testing::TestSuite& t) override { m_printer->OnTestSuiteStart(t); }
    void OnTestStart(const ::testing::TestInfo& test) override {
        // Cleared here so that one test's permission does not carry over to the next.
        g_skipAllowed = false;
        m_test = std::string(test.test_suite_name()) + "." + test.name();
        m_disallowed = false;
        m_printer->OnTestStart(test);
    }
    // Called under the test framework's lock: nothing here may ask the framework anything.
    void OnTestPartResult(const ::testing::TestPartResult& result) override {
        // The name comes from m_test, noted at the test's start, because the framework may not be
        // asked here. A skip before the first test is listed under "(set-up)".
        if (result.skipped() && !g_skipAllowed) {
            g_failedSkips.push_back(m_test + ": " + (result.message() ? result.message() : ""));
            m_disallowed = true;
        }
        m_printer->OnTestPartResult(result);
    }
    void OnTestEnd(const ::testing::TestInfo& test) override {
        // The wrapped printer would write the "[  SKIPPED ]" line at this point, so it is not told
        // of the end of such a test.
        if (!m_disallowed) {
            m_printer->OnTestEnd(test);
            return;
        }
        std::printf("[  FAILED  ] %s (skipped on CI)\n", m_test.c_str());
        std::fflush(stdout);
    }
    void OnTestSuiteEnd(const ::testing::TestSuite& t) override { m_printer->OnTestSuiteEnd(t); }
    void OnEnvironmentsTearDownStart(const ::testing::UnitTest& u) override {
        m_printer->OnEnvironmentsTearDownStart(u);
    }
    void OnEnvironmentsTearDownEnd(const ::testing::UnitTest& u) override {
        m_printer->OnEnvironmentsTearDownEnd(u);
    }
    void OnTestIterationEnd(const ::testing::UnitTest& u, int i) override {
        // The printer's own summary would list the skipped tests with that same tag, so one
        // disallowed skip is enough to replace it.
        if (g_failedSkips.empty()) {
            m_printer->OnTestIterationEnd(u, i);
            return;
        }
        std::printf("[==========] %d tests ran.\n", u.test_to_run_count());
        for (int k = 0; k < u.total_test_suite_count(); ++k) {
            const ::testing::TestSuite* suite = u.GetTestSuite(k);
            for (int j = 0; j < suite->total_test_count(); ++j) {
                const ::testing::TestInfo* test = suite->GetTestInfo(j);
                // Failed() is false for a test that only skipped; those are added from the list
                // below.
                if (test->result()->Failed())
                    std::printf("[  FAILED  ] %s.%s\n", suite->name(), test->name());
            }
        }
        for (const std::string& skip : g_failedSkips)
            std::printf("[  FAILED  ] %s (skipped on CI)\n", skip.c_str());
        std::fflush(stdout);
    }
    void OnTestProgramEnd(const ::testing::UnitTest& u) override { m_printer->OnTestProgramEnd(u); }

private:
    std::unique_ptr<::testing::TestEventListener> m_printer;
    std::string m_test = "(set-up)";
    bool m_disallowed = false;
};

}  // namespace

bool onCi() {
    // Unset gives an empty value and so false; " TRUE " counts as true.
    const QByteArray ci = qgetenv("CI").trimmed().toLower();
    return ci == "true" || ci == "1";
}

int allowSkipOnCi() {
    g_skipAllowed = true;
    return 0;
}

void installSkipPolicy(::testing::TestEventListeners& listeners) {
    // Release() gives up ownership of the default printer and takes it off the list, so events
    // reach it only through the wrapper; Append() then owns the wrapper.
    listeners.Append(new SkipPolicyPrinter(listeners.Release(listeners.default_result_printer())));
}

// Counts skips, not tests: two disallowed skips in one test count twice.
int failedSkips() {
    for (const std::string& skip : g_failedSkips)
        std::fprintf(
            stderr,
            "FAILED on CI: skipped test %s\n  CI installs what this test needs; a skip here means it "
            "no longer runs.\n",
            skip.c_str());
    return static_cast<int>(g_failedSkips.size());
}

}  // namespace support
