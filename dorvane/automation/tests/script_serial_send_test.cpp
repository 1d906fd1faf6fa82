// A script's serial send waits for the port's own signal: what the port says during the wait
// (output gone, port failed) or a stop ends it, and nothing else does before the time limit.
#include "dorvane/automation/tests/script_fakes.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace dorvane::automation {
namespace {

using testing::ScriptRig;

TEST(ScriptSerialSend, EndsAtWhatThePortSignals) {
    struct Case {
        const char* name;
        std::function<void(ScriptRig&)> duringTheWait;  // runs from the event loop while the send waits
        int code;
        bool nextLineRan;
        bool openAfter;
        bool portSignalled;
    };
    const Case cases[] = {
        {"output handed on", [](ScriptRig& r) { r.serial.releaseOutput(); }, 0, true, true, true},
        {"device lost", [](ScriptRig& r) { r.serial.simulateError(QStringLiteral("Device gone")); },
         failure::kInvalidPort, false, false, true},
        // A stopped string send closes the port it was sending on.
        {"run stopped", [](ScriptRig& r) { r.interpreter->stop(); }, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptRig rig;
        rig.serial.holdOutput = true;
        QTimer::singleShot(0, [&] { c.duringTheWait(rig); });
        EXPECT_EQ(rig.run("COM_SEND STRING (Hello)\r\nA = (1)\r\n"), c.code);
        EXPECT_EQ(rig.serial.written(), "HELLO");
        EXPECT_EQ(rig.interpreter->RegisterA() == 1, c.nextLineRan);
        EXPECT_EQ(rig.serial.isOpen(), c.openAfter);
        // The signal ended the wait before any of the planner's time had passed.
        EXPECT_EQ(rig.host.mono, 0);
        EXPECT_EQ(rig.host.wakes > 0, c.portSignalled);
        if (c.code == failure::kInvalidPort) {
            EXPECT_EQ(rig.interpreter->ScriptErrorText(), QStringLiteral("Device gone"));
        }
    }
}

}  // namespace
}  // namespace dorvane::automation
