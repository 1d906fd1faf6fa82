/*
 * Checks what choosing a receiver does to the rest of the program. A menu handler or
 * SelectSpecMenu changes the shared RunState, writes settings and a log line, and updates a view
 * that the window would show; the tests read these places after each choice. Channel counts take
 * the same route, whether they come from a stored option, a direct call or the dialog.
 * ReceiverSelection works on the RunState it was given, so tests prepare or reset that object
 * before they make a choice.
 */
#include "spectrograph/acquisition/receiver_selection.h"
#include "spectrograph/acquisition/receiver_kinds.h"
#include "spectrograph/acquisition/tests/test_services.h"

#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "spectrograph/state/tests/quiet_controls.h"

#include <gtest/gtest.h>

using namespace spectrograph::acquisition;
using namespace spectrograph::acquisition::testing;
using spectrograph::state::RunState;

namespace {

// The application name under which the settings are stored. Values put in by a test and values
// read back must use the same one to meet.
const QString kApp = QStringLiteral("Zidizedaduve");

TEST(ReceiverKinds, Names) {
    struct Case {
        int32_t kind;
        const char* name;
    };
    // The cases on both sides of the range, -1 and 11, show that a code without a receiver gets a
    // name too and is not used as an index.
    const Case cases[] = {{-2, "Undefined"}, {-1, "Undefined"}, {0, "FS200"},
                          {1, "FSX 10 bit"}, {5, "DPS"},        {8, "FSX-12 Bit (switching)"},
                          {10, "SDRPlay"},   {11, "Undefined"}};
    for (const Case& c : cases)
        EXPECT_EQ(GetRCVRname(c.kind), QString::fromLatin1(c.name)) << c.kind;
}

// The framework builds a new fixture for each test, so settings, log and view never carry over
// from one test to the next. Within a test they do, which several tables here depend on.
class SelectionTest : public ::testing::Test {
protected:
    RunState run;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    RecordingLog log;
    spectrograph::state::DisplayState displayState;
    QuietDisplayHooks display;
    QuietStripChart stripChart;
    QuietIcom icom;
    spectrograph::state::testing::QuietControls window;
    // Declared last because it is built from the members above it, which must exist first and go
    // last. The display object is passed four times, as it stands in for several of the
    // interfaces.
    ReceiverSelection selection{run,        settings, prompts, log,     displayState, display,
                                stripChart, icom,     display, display, display,      window};

    // Reads what was saved as raw text, so the expectations also cover how a number is written.
    QString stored(const char* key) const {
        return settings.value(kApp, QStringLiteral("Settings"), QString::fromLatin1(key));
    }
};

TEST_F(SelectionTest, KindSettings) {
    struct Case {
        // A pointer to the menu handler, so that one loop can run handlers that differ just in
        // name.
        void (ReceiverSelection::*entry)();
        int32_t kind;
        const char* baud;
        int32_t adc;
        bool avg;
        bool numChannelsEnabled;
        int32_t steps;
        const char* logLine;
    };
    // Kinds 5 and 8 are dual: the same 200 channels for two receivers make 400 steps. Kind 0 alone
    // has a fixed number of channels, and kind 5 alone the higher baud rate. Kind 8 logs the same
    // text as kind 5.
    const Case cases[] = {
        {&ReceiverSelection::mnuFS200_Click, 0, "57600", 1024, false, false, 200, "Changed to FS200"},
        {&ReceiverSelection::mnuFSX_Click, 1, "57600", 1024, false, true, 200, "Changed to FS-X"},
        {&ReceiverSelection::mnuFSXdual_Click, 5, "115200", 4095, true, true, 400, "Changed to FS-X dual"},
        {&ReceiverSelection::mnuFSX12Bit_Click, 6, "57600", 4095, false, true, 200, "Changed to FSX 12 bit"},
        {&ReceiverSelection::mnuDualEmulator_Click, 8, "57600", 4095, true, true, 400,
         "Changed to FS-X dual"},
        {&ReceiverSelection::mnuSDR14_Click, 2, "57600", 16383, false, true, 200, "Changed to SDR-14"},
        {&ReceiverSelection::mnuNetworkStream_Click, 7, "57600", 4095, false, true, 200,
         "Changed to Network Stream Radio"},
    };
    for (const Case& c : cases) {
        // Assigning a fresh state in place keeps the reference held by selection valid, and clears
        // the geometry of the previous kind, such as 400 steps left by a dual one.
        run = RunState();
        (selection.*c.entry)();
        EXPECT_EQ(run.Spec, c.kind);
        EXPECT_EQ(run.RCVR, c.kind);
        EXPECT_EQ(run.SpecBaud, QString::fromLatin1(c.baud)) << c.kind;
        EXPECT_EQ(run.ADCres, c.adc) << c.kind;
        EXPECT_EQ(selection.view().avgVisible, c.avg) << c.kind;
        EXPECT_EQ(selection.view().numChannelsEnabled, c.numChannelsEnabled) << c.kind;
        EXPECT_EQ(run.geometry.NumSteps, c.steps) << c.kind;
        EXPECT_EQ(log.lines.last(), QString::fromLatin1(c.logLine)) << c.kind;
        EXPECT_EQ(stored("Spec"), QString::number(c.kind));
        EXPECT_EQ(stored("SpecBaud"), QString::fromLatin1(c.baud));
        // The dual file flag has to go with the doubled step count, in both directions.
        EXPECT_EQ(run.DualSpecFile, c.steps == 400) << c.kind;
    }
    // The view still shows the last case of the table, the network stream, which also switches off
    // the high frequency box.
    EXPECT_EQ(selection.view().receiverMenuCaption, QStringLiteral("Receiver:  TCP Bridge   "));
    EXPECT_FALSE(selection.view().hiFEnabled);
}

TEST_F(SelectionTest, ChannelCountsClampAndSave) {
    struct Case {
        int32_t kind;
        int32_t requested, channels, steps, bytes;
        const char* saved;
    };
    // Counts are limited to 50 to 512. A sweep takes two bytes per step and two more: 512 steps
    // make 1026 bytes, 400 make 802. The saved text has a blank in the place of the sign.
    const Case cases[] = {
        {1, 600, 512, 512, 1026, " 512"},
        {1, 10, 50, 50, 102, " 50"},
        {5, 200, 200, 400, 802, " 200"},
        {8, 200, 200, 400, 802, " 200"},
    };
    for (const Case& c : cases) {
        run.RCVR = c.kind;
        int32_t count = c.requested;
        // The count is passed by reference and comes back limited, so the caller sees 512 after
        // asking for 600.
        selection.SetNumChannels(count);
        EXPECT_EQ(count, c.channels);
        EXPECT_EQ(run.geometry.NumChannels, c.channels);
        EXPECT_EQ(run.geometry.NumSteps, c.steps);
        EXPECT_EQ(run.geometry.SweepBytes, c.bytes);
        EXPECT_EQ(stored("NumChannels"), QString::fromLatin1(c.saved));
    }
    EXPECT_EQ(selection.view().numChannelsCaption, QStringLiteral("Number of Channels:  200"));
}

TEST_F(SelectionTest, OptionTextsForChannelCounts) {
    // Each kind reads its channel count from a section of its own. Text without a leading number
    // counts as 0, which the lower limit raises to 50.
    settings.setValue(kApp, QStringLiteral("FSX"), QStringLiteral("NumChannels"), QStringLiteral("abc"));
    selection.mnuFSX_Click();
    EXPECT_EQ(run.geometry.NumChannels, 50);
    settings.setValue(kApp, QStringLiteral("FSX12"), QStringLiteral("NumChannels"),
                      QStringLiteral(" 300 channels"));
    selection.mnuFSX12Bit_Click();
    EXPECT_EQ(run.geometry.NumChannels, 300);

    // The leading number as the option readers take it: inner blanks skipped, "&H", halves to even.
    struct Case {
        const char* text;
        int32_t channels;
    };
    // 1e12 does not fit in 32 bits yet gives 512, and -1e12 gives 50, so the limits must apply
    // before the number is narrowed. Of the halves, 254.5 goes down to 254 and 255.5 up to 256.
    const Case cases[] = {{"&H100", 256}, {"2 5 6", 256}, {"254.5", 254}, {"255.5", 256},
                          {"1e12", 512},  {"-1e12", 50},  {"3E2", 300}};
    for (const Case& c : cases) {
        settings.setValue(kApp, QStringLiteral("DualEmulator"), QStringLiteral("NumChannels"),
                          QString::fromLatin1(c.text));
        selection.mnuDualEmulator_Click();
        EXPECT_EQ(run.geometry.NumChannels, c.channels) << c.text;
    }
}

TEST_F(SelectionTest, SdrPlayCaptionTakesTheFileNameUpToItsFirstPoint) {
    // Both kinds of slash end the directory part, and the first point ends the name, so
    // duo.v2.config becomes duo. A name without a point is taken whole, and an empty path leaves
    // the name blank.
    const std::pair<const char*, const char*> cases[] = {{"C:\\RSP\\duo.v2.config", "duo"},
                                                         {"/home/me/RSP/rsp1a.config", "rsp1a"},
                                                         {"plain", "plain"},
                                                         {"", ""}};
    for (const auto& [path, name] : cases) {
        // The path is set before the kind is selected, because the selection builds the caption
        // from it.
        selection.setSdrPlayConfigFile(QString::fromLatin1(path));
        selection.SelectSpecMenu(10);
        EXPECT_EQ(selection.view().receiverMenuCaption,
                  QStringLiteral("Receiver:  SDRPlay: ") + QString::fromLatin1(name) + QStringLiteral("    "))
            << path;
    }
}

TEST_F(SelectionTest, OverrideKeepsAdcAndClientModeSavesNothing) {
    // With the override on, the FS200 does not bring its usual 1024. The label shows the kept
    // 2000, and the slider's maximum is half of it.
    run.ADCres = 2000;
    run.ADCresOverRide = true;
    selection.mnuFS200_Click();
    EXPECT_EQ(run.ADCres, 2000);
    EXPECT_EQ(selection.view().adcLabel, QStringLiteral("ADC resolution:  2000"));
    EXPECT_EQ(selection.view().slider1Max, 1000);

    // An empty store of its own, since the click above has already written to the shared one. Any
    // key found here later was saved by the client.
    platform::fakes::MemorySettingsStore fresh;
    ReceiverSelection client(run, fresh, prompts, log, displayState, display, stripChart, icom, display,
                             display, display, window);
    // Mode 2 is the client. It is set after construction and still takes effect, so the mode is
    // read when a choice is made. Kind 1 is not dual, yet the dual flag stays true, as a client
    // does not derive it from the kind.
    run.OpMode = 2;
    run.DualSpecFile = true;
    client.SelectSpecMenu(1);
    int32_t count = 300;
    client.SetNumChannels(count);
    EXPECT_TRUE(run.DualSpecFile);
    EXPECT_FALSE(client.view().receiverMenuVisible);
    EXPECT_EQ(client.view().receiverMenuCaption, QStringLiteral("   "));
    EXPECT_TRUE(fresh.keys(kApp, QStringLiteral("Settings")).isEmpty());
}

TEST_F(SelectionTest, FrequencyBoxEnter) {
    struct Case {
        bool high;
        double value;
        bool accepted;
    };
    // The limits themselves are allowed: 17 for the low box and 3000 for the high one, while 16.9
    // and 3000.1 are not.
    const Case cases[] = {{false, 16.9, false},  {false, 30, false}, {false, 17, true}, {true, 3000, true},
                          {true, 3000.1, false}, {true, 1, false},   {true, 28, true}};
    for (const Case& c : cases) {
        const bool got = c.high ? selection.highFrequencyEnterAccepted(c.value)
                                : selection.lowFrequencyEnterAccepted(c.value);
        EXPECT_EQ(got, c.accepted) << c.high << " " << c.value;
    }
    // While a scan runs both boxes refuse, even the 28 that was accepted a moment ago.
    run.Scanning = true;
    EXPECT_FALSE(selection.lowFrequencyEnterAccepted(20));
    EXPECT_FALSE(selection.highFrequencyEnterAccepted(28));
}

TEST_F(SelectionTest, NumberOfChannelsDialog) {
    struct Case {
        std::optional<QString> answer;
        int32_t channels;
    };
    // The rows build on each other. After 300 is set, a count out of range, a text without a
    // number and a cancelled dialog leave it alone. The dialog therefore refuses 700, where
    // SetNumChannels would lower it to 512.
    const Case cases[] = {{QStringLiteral("300"), 300},
                          {QStringLiteral("700"), 300},
                          {QStringLiteral("x"), 300},
                          {std::nullopt, 300},
                          {QStringLiteral("50"), 50}};
    for (const Case& c : cases) {
        // The answer has to be queued before the click, which asks for it at once.
        prompts.expectInput(c.answer);
        selection.mnuNumChannels_Click();
        EXPECT_EQ(run.geometry.NumChannels, c.channels);
    }
    // Shows that the dialog really asked in each round, including those that left the count
    // unchanged.
    EXPECT_TRUE(prompts.allAnswered());
}

}  // namespace

namespace {

// What selecting each receiver kind shows: the panel entry and its captions, the port entry, the
// second receiver's panel and link box, the frequency boxes and the RTLW button. Kinds 3, 4 and
// unknown codes change nothing of these.
TEST_F(SelectionTest, EachKindShowsItsPanelsAndEntries) {
    struct Case {
        int32_t kind;
        bool dualBridge;  // NetworkRcvrIsDual and DualSpecFile set before the selection
        bool fs200Entry;
        const char* entryCaption;
        const char* panelCaption;
        bool sdr14Entry;
        bool portEntry;
        bool twoPanels;  // Avg box, second colour panel and link box
        bool hiF;
        bool lowF;
        bool rtlw;
        bool gainRefreshed;
    };
    // Kinds 5 and 8 show both panels and are the ones that do not refresh the gain label. Kind 10
    // appears twice: the same code shows the second panel just when the bridge delivers two
    // receivers. Kind 9 locks the high box but not the low one.
    const Case cases[] = {
        {0, false, true, "Show FS200 Controls", "FS200 Controls", false, true, false, true, true, false,
         true},
        {1, false, true, "Show FS-X Controls", "FS-X Controls", false, true, false, true, true, false, true},
        {2, false, false, "", "FS200 Controls", true, false, false, true, true, false, true},
        {5, false, true, "Show FS-X dual Controls", "FS-X dual Controls", false, true, true, true, true,
         false, false},
        {6, false, true, "Show FSX Controls", "FSX 12 bit Controls", false, true, false, true, true, false,
         true},
        {7, false, false, "", "FS200 Controls", false, false, false, false, false, false, true},
        {8, false, true, "Show FS-X dual Controls", "FS-X dual Controls", false, true, true, true, true,
         false, false},
        {9, false, false, "", "FS200 Controls", false, false, false, false, true, true, true},
        {10, false, false, "", "FS200 Controls", false, false, false, false, false, false, true},
        {10, true, false, "", "FS200 Controls", false, false, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kind << (c.dualBridge ? " dual bridge" : ""));
        run = RunState();
        // A new selection for each case, because the view keeps what an earlier kind has shown,
        // and a kind that leaves an entry alone would inherit it.
        ReceiverSelection fresh{run,        settings, prompts, log,     displayState, display,
                                stripChart, icom,     display, display, display,      window};
        // Set after the state is reset, which would clear them, and before SelectSpecMenu, which
        // reads them.
        run.NetworkRcvrIsDual = c.dualBridge;
        run.DualSpecFile = c.dualBridge;
        fresh.SelectSpecMenu(c.kind);
        const ReceiverMenuView& v = fresh.view();
        EXPECT_EQ(v.checkedKind, c.kind);
        EXPECT_EQ(v.fs200EntryVisible, c.fs200Entry);
        EXPECT_EQ(v.fs200EntryCaption, QString::fromLatin1(c.entryCaption));
        EXPECT_EQ(v.fs200PanelCaption, QString::fromLatin1(c.panelCaption));
        // The FS200 panel is hidden for the same kind that shows the SDR-14 entry, so one column
        // serves both checks.
        EXPECT_EQ(v.fs200PanelHidden, c.sdr14Entry);
        EXPECT_EQ(v.sdr14EntryVisible, c.sdr14Entry);
        EXPECT_FALSE(v.sdr14PanelVisible);
        EXPECT_EQ(v.portEntryVisible, c.portEntry);
        EXPECT_EQ(v.portEntryEnabled, c.portEntry);
        EXPECT_EQ(v.avgVisible, c.twoPanels);
        EXPECT_EQ(v.receiver2PanelVisible, c.twoPanels);
        EXPECT_EQ(v.linkBoxVisible, c.twoPanels);
        EXPECT_EQ(v.hiFEnabled, c.hiF);
        EXPECT_EQ(v.lowFEnabled, c.lowF);
        EXPECT_EQ(v.configureRtlwVisible, c.rtlw);
        // The label is empty until a selection refreshes it, which shows whether the refresh took
        // place.
        EXPECT_EQ(v.colorGainLabel, c.gainRefreshed ? QStringLiteral("Color Gain 1") : QString());
        EXPECT_EQ(run.RCVR, c.kind);
    }
    for (const int32_t kind : {3, 4, -1, 42}) {
        SCOPED_TRACE(kind);
        run = RunState();
        ReceiverSelection fresh{run,        settings, prompts, log,     displayState, display,
                                stripChart, icom,     display, display, display,      window};
        // The log is shared by the whole test and already has lines from the kinds above, so the
        // check is that its length does not grow.
        const qsizetype logged = log.lines.size();
        fresh.SelectSpecMenu(kind);
        // -1 marks no menu entry as checked. The code itself is still stored in RCVR, and the
        // resolution ends at 4095.
        EXPECT_EQ(fresh.view().checkedKind, -1);
        EXPECT_EQ(log.lines.size(), logged);
        EXPECT_FALSE(fresh.view().fs200EntryVisible);
        EXPECT_FALSE(fresh.view().avgVisible);
        EXPECT_TRUE(fresh.view().hiFEnabled);
        EXPECT_TRUE(fresh.view().lowFEnabled);
        EXPECT_EQ(run.RCVR, kind);
        EXPECT_EQ(run.ADCres, 4095);
    }
}

}  // namespace
