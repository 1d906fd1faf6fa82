#include "tests/support/skip_policy.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <string>
#include <vector>

namespace support {

namespace {

bool g_skipAllowed = false;
std::vector<std::string> g_failedSkips;

class SkipPolicyListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& test) override {
        g_skipAllowed = false;
        m_test = std::string(test.test_suite_name()) + "." + test.name();
    }
    // Called under the test framework's lock: nothing here may ask the framework anything.
    void OnTestPartResult(const ::testing::TestPartResult& result) override {
        if (!result.skipped() || g_skipAllowed)
            return;
        g_failedSkips.push_back(m_test + ": " + (result.message() ? result.message() : ""));
    }

private:
    std::string m_test = "(set-up)";
};

}  // namespace

bool onCi() {
    const QByteArray ci = qgetenv("CI").trimmed().toLower();
    return ci == "true" || ci == "1";
}

int allowSkipOnCi() {
    g_skipAllowed = true;
    return 0;
}

::testing::TestEventListener* makeSkipPolicyListener() {
    return new SkipPolicyListener;
}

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
