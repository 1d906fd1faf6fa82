/*
 * Tests the voltmeter's state and the window that displays it. The meter works on a run state, a
 * show flag and a frequency that the caller owns, and the tests read its effects back from those
 * variables. Windows are built over a meter, follow its readings and take their first texts from
 * it. Closing can start from either side: the menu asks and the window obeys at its next tick,
 * while the close box takes effect at once.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>

#include "spectrograph/acquisition/voltmeter_reading.h"
#include "spectrograph/instruments/ui/frm_volt_meter.h"
#include "spectrograph/instruments/voltmeter.h"
#include "spectrograph/state/run_state.h"
#include "tests/support/wait_until.h"

namespace spectrograph::instruments {
namespace {

// Kinds 5 and 8 get the wide window by themselves; kind 7 gets it only when the network receiver
// is dual.
TEST(Voltmeter, WidthShowsThreeMetersOnlyForTwoReceivers) {
    struct Case {
        int kind;
        bool networkDual;
        int width;
    };
    const Case cases[] = {{0, false, 200}, {2, false, 200}, {5, false, 560},
                          {8, false, 560}, {7, true, 560},  {7, false, 200}};
    for (const Case& c : cases) {
        state::RunState run;
        run.Spec = c.kind;
        run.NetworkRcvrIsDual = c.networkDual;
        // The meter writes to these two variables, so they are declared before it and outlive it.
        bool show = false;
        std::int32_t freq = 0;
        Voltmeter meter(run, show, freq);
        EXPECT_EQ(meter.width(), c.width) << c.kind;
    }
}

TEST(Voltmeter, WindowShowsTheStatisticsWritesAndKeepsItsWidth) {
    state::RunState run;
    bool show = false;
    std::int32_t freq = 0;
    Voltmeter meter(run, show, freq);
    ASSERT_TRUE(meter.mnuVoltmeter_Click());
    EXPECT_TRUE(show);
    FrmVoltMeter window(meter);
    window.show();
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("LBLVolts0"))->text(), QStringLiteral("Voltage"));
    // The fraction of a hertz is dropped for the integer, and the label shows megahertz with six
    // decimals and a trailing blank.
    meter.pickFrequency(21'234'567.4);
    EXPECT_EQ(freq, 21'234'567);
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("LBLVoltFreq0"))->text(),
              QStringLiteral("21.234567 MHz "));
    // In this mode a pick is ignored: 5 MHz does not replace the earlier frequency.
    run.OpMode = 4;
    meter.pickFrequency(5e6);
    EXPECT_EQ(freq, 21'234'567);
    // A reading of one receiver leaves meters B and A-B as they were; one of two fills all three.
    const auto label = [&window](const char* name) {
        return window.findChild<QLabel*>(QString::fromLatin1(name))->text();
    };
    meter.showReading({QStringLiteral("21.234567 MHz"), QStringLiteral("CH  17"), QStringLiteral("1234.50"),
                       std::nullopt, std::nullopt});
    EXPECT_EQ(label("LBLVolts0"), QStringLiteral("1234.50"));
    EXPECT_EQ(label("LBLch0"), QStringLiteral("CH  17"));
    EXPECT_EQ(label("LBLVoltFreq0"), QStringLiteral("21.234567 MHz"));
    EXPECT_EQ(label("LBLVolts1"), QStringLiteral("Voltage"));
    EXPECT_EQ(label("LBLVolts2"), QStringLiteral("Voltage"));
    // The third value is the difference of the first two, 300.00 - 100.25 = 199.75.
    meter.showReading({QStringLiteral("5.000000 MHz"), QStringLiteral("CH "), QStringLiteral("300.00"),
                       QStringLiteral("100.25"), QStringLiteral("199.75")});
    EXPECT_EQ(label("LBLVolts0"), QStringLiteral("300.00"));
    EXPECT_EQ(label("LBLVolts1"), QStringLiteral("100.25"));
    EXPECT_EQ(label("LBLVolts2"), QStringLiteral("199.75"));
    EXPECT_EQ(label("LBLch0"), QStringLiteral("CH "));
    EXPECT_EQ(label("LBLVoltFreq0"), QStringLiteral("5.000000 MHz"));
    // A window opened later starts from the meter's last texts.
    FrmVoltMeter later(meter);
    EXPECT_EQ(later.findChild<QLabel*>(QStringLiteral("LBLVolts1"))->text(), QStringLiteral("100.25"));
    // A single receiver keeps meter A only, however wide the user makes the window.
    window.resize(500, window.height());
    EXPECT_EQ(window.width(), 200);
    // The width is worked out afresh at each resize, so a changed receiver kind takes effect
    // without a new window.
    run.Spec = 5;
    window.resize(300, window.height());
    EXPECT_EQ(window.width(), 560);
}

TEST(Voltmeter, UncheckingClosesAtTheNextTickAndTheCloseBoxUnchecks) {
    state::RunState run;
    bool show = false;
    std::int32_t freq = 0;
    Voltmeter meter(run, show, freq);
    meter.mnuVoltmeter_Click();
    // The window deletes itself after closing, so it lives on the heap, and the QPointer turns
    // null when it is gone.
    QPointer<FrmVoltMeter> window = new FrmVoltMeter(meter);
    window->show();
    bool closed = false;
    QObject::connect(window, &FrmVoltMeter::closed, [&] { closed = true; });
    // The second click only sets Shutdown.
    EXPECT_FALSE(meter.mnuVoltmeter_Click());
    EXPECT_TRUE(meter.Shutdown);
    EXPECT_TRUE(window->isVisible());  // not at once
    // Waits for the deletion, not just for the window to hide, with a generous limit for slow
    // machines.
    ASSERT_TRUE(support::waitUntil([&] { return window.isNull(); }, 10000));
    EXPECT_TRUE(closed);
    EXPECT_FALSE(show);

    meter.mnuVoltmeter_Click();
    window = new FrmVoltMeter(meter);
    window->show();
    // No waiting here: show and shown() must be false as soon as close() returns.
    window->close();
    EXPECT_FALSE(show);
    EXPECT_FALSE(meter.shown());
}

}  // namespace
}  // namespace spectrograph::instruments
