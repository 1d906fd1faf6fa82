// Receiver kinds and operating modes: what each stored code means for a run.

#include <gtest/gtest.h>

#include "spectrograph/state/receiver_kind.h"
#include "spectrograph/state/run_state.h"

namespace spectrograph::state {
namespace {

// Each receiver kind's code with its name, how its sweeps arrive, whether it is one of the FSX
// kinds of the serial protocol, whether its records hold two receivers and whether they arrive as halves.
struct KindCase {
    int32_t code;
    const char* name;
    ReceiverPath path;
    bool fsx;
    bool two;
    bool halves;
};
constexpr KindCase kKinds[] = {
    {-1, "Undefined", ReceiverPath::None, false, false, false},
    {0, "FS200", ReceiverPath::Serial, false, false, false},
    {1, "FSX 10 bit", ReceiverPath::Serial, true, false, false},
    {2, "SDR-14", ReceiverPath::Sdr14, false, false, false},
    {3, "eCallisto", ReceiverPath::None, false, false, false},
    {4, "Spectra Cyber", ReceiverPath::None, false, false, false},
    {5, "DPS", ReceiverPath::Serial, true, true, false},
    {6, "FSX-12 bit", ReceiverPath::Serial, true, false, false},
    {7, "TCP Bridge", ReceiverPath::Bridge, false, false, false},
    {8, "FSX-12 Bit (switching)", ReceiverPath::Serial, true, true, true},
    {9, "RTL Wide Spectrum", ReceiverPath::Bridge, false, false, false},
    {10, "SDRPlay", ReceiverPath::Bridge, false, false, false},
    // Codes naming no kind behave as no receiver.
    {-2, "Undefined", ReceiverPath::None, false, false, false},
    {11, "Undefined", ReceiverPath::None, false, false, false},
    {2147483647, "Undefined", ReceiverPath::None, false, false, false},
};

TEST(ReceiverKindTest, EachCodeHasItsNamePathAndReceivers) {
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.code);
        const ReceiverKind kind = receiverKindFrom(c.code);
        EXPECT_EQ(receiverName(kind), QString::fromLatin1(c.name));
        EXPECT_EQ(traitsOf(kind).path, c.path);
        EXPECT_EQ(isSerial(kind), c.path == ReceiverPath::Serial);
        EXPECT_EQ(isBridge(kind), c.path == ReceiverPath::Bridge);
        EXPECT_EQ(isFsx(kind), c.fsx);
        EXPECT_EQ(hasTwoReceivers(kind), c.two);
        EXPECT_EQ(deliversHalves(kind), c.halves);
    }
}

TEST(ReceiverKindTest, KnownCodesSurviveTheRoundTrip) {
    for (int32_t code = -1; code <= 10; ++code)
        EXPECT_EQ(codeOf(receiverKindFrom(code)), code);
    EXPECT_EQ(codeOf(receiverKindFrom(11)), -1);
}

// The run's two-receiver questions over every kind, with and without a dual bridge or server.
TEST(ReceiverKindTest, RunPredicatesFollowTheKindsAndTheDualBridge) {
    for (const KindCase& c : kKinds) {
        for (const bool dualBridge : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.code << (dualBridge ? " dual bridge" : ""));
            RunState run;
            run.RCVR = c.code;
            run.Spec = c.code;
            run.NetworkRcvrIsDual = dualBridge;
            EXPECT_EQ(run.dataKindHasTwoReceivers(), c.two);
            EXPECT_EQ(run.liveTwoReceivers(), c.two || dualBridge);
            EXPECT_EQ(run.chosenTwoReceivers(), c.two || dualBridge);
            EXPECT_EQ(run.switchingRecord(), c.halves || dualBridge);
            EXPECT_EQ(run.twoReceivers(), c.two || dualBridge);
        }
    }
}

// The chosen kind (Spec) and the kind of the data on the charts (RCVR) are asked separately.
TEST(ReceiverKindTest, ChosenAndDataKindsAreApart) {
    RunState run;
    run.Spec = 8;  // switching receiver chosen
    run.RCVR = 1;  // a single-receiver file on the charts
    EXPECT_TRUE(run.switchingRecord());
    EXPECT_TRUE(run.chosenTwoReceivers());
    EXPECT_FALSE(run.liveTwoReceivers());
    EXPECT_FALSE(run.twoReceivers());
    run.NumRcvrs = 2;  // a loaded two-receiver file
    EXPECT_TRUE(run.twoReceivers());
    run.NumRcvrs = 1;
    run.DualSpecFile = true;
    EXPECT_FALSE(run.twoReceivers());  // the dual mark counts only while a file loads
    run.LoadingFile = true;
    EXPECT_TRUE(run.twoReceivers());

    run.setChosenKind(ReceiverKind::SDR14);
    run.setDataKind(ReceiverKind::DPS);
    EXPECT_EQ(run.Spec, 2);
    EXPECT_EQ(run.RCVR, 5);
}

// Operating modes as stored: 1 stand-alone, 2 client, 3 server, 4 passive client; a local
// receiver feeds the charts in stand-alone and server mode only.
TEST(ReceiverKindTest, OperatingModesFromTheirCodes) {
    const struct {
        int32_t code;
        bool standAlone, client, server, passive, local;
    } cases[] = {
        {1, true, false, false, false, true},   {2, false, true, false, false, false},
        {3, false, false, true, false, true},   {4, false, false, false, true, false},
        {0, false, false, false, false, false}, {7, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        RunState run;
        run.OpMode = c.code;
        EXPECT_EQ(run.isStandAlone(), c.standAlone);
        EXPECT_EQ(run.isClientMode(), c.client);
        EXPECT_EQ(run.isServerMode(), c.server);
        EXPECT_EQ(run.isPassiveClient(), c.passive);
        EXPECT_EQ(run.sweepsMustFlow(), c.local);
    }
    RunState run;
    run.setMode(OperatingMode::Server);
    EXPECT_EQ(run.OpMode, 3);
}

}  // namespace
}  // namespace spectrograph::state
