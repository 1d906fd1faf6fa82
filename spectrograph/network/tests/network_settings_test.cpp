// The network options as the settings file holds them: what a start reads when a key is absent,
// what it makes of the stored texts, and that what the network's own actions store reads back.
#include <gtest/gtest.h>

#include <functional>

#include "platform/fakes/memory_settings_store.h"
#include "spectrograph/network/antenna_settings.h"
#include "spectrograph/network/connection_settings.h"
#include "spectrograph/network/jis_settings.h"
#include "spectrograph/network/local_connection.h"
#include "spectrograph/network/messenger_settings.h"
#include "spectrograph/network/mode_settings.h"
#include "spectrograph/network/publisher_settings.h"
#include "spectrograph/network/server_list.h"
#include "spectrograph/network/uds_settings.h"
#include "spectrograph/state/network_state.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::network {
namespace {

// The tests put raw texts into the store under these two names. They must match what the readers
// use, or a reader would find its key absent and the test would see the default instead of the
// text.
const QString kApp = QStringLiteral("Zidizedaduve");
const QString kSection = QStringLiteral("Settings");

// Every network read of a start, in the order the start makes them.
void readAll(const platform::SettingsStore& store, state::ShellOptions& o, state::RunState& run) {
    readUdsChannelChoice(store, o);
    readJisRequest(store, o);
    readPublisherAddresses(store, o);
    readLocalIp(store, o);
    readRemoteServer(store, o);
    readMessengerLink(store, o);
    readAntennaIp(store, o);
    readClientScheduleDisconnect(store, o);
    readServerAutoStart(store, o);
    readInternetAddress(store, o);
    readMakePublic(store, o);
    // The one read here that lands in the run state; the others fill the shell options.
    readOperatingMode(store, run);
    readMaxClients(store, o);
    readActAsUds(store, o);
    readJisStreamOn(store, o);
    readShowPublisher(store, o);
    readManualServer(store, o);
}

TEST(StoredNetworkOptions, AbsentKeysGiveTheirDefaults) {
    platform::fakes::MemorySettingsStore store;
    state::ShellOptions o;
    state::RunState run;
    // These three hold values other than the expected defaults, which shows that an absent key
    // overwrites what is in force: the mode goes from 3 to 1 and both addresses become empty. A
    // stored number outside its range behaves differently and leaves the old value.
    run.OpMode = 3;
    o.ANT_IP = QStringLiteral("10.0.0.9");
    o.InternetIP = QStringLiteral("198.51.100.7");
    readAll(store, o, run);
    EXPECT_TRUE(o.HalvikUDSuseAverage);
    EXPECT_EQ(o.HalvikUDSchannel, 1);
    EXPECT_EQ(o.JISrequest, QStringLiteral("CML3    IOPHASE    LMST"));
    EXPECT_TRUE(o.ShowJISinBanner);
    EXPECT_FALSE(o.AnnotateJISdata);
    EXPECT_EQ(o.ILS, QStringLiteral("http://locator.example.org/spectrograph/"));
    EXPECT_EQ(o.IpCheckURL, QStringLiteral("http://ip.example.org/"));
    EXPECT_EQ(o.LocalIP, QStringLiteral("0.0.0.0"));
    EXPECT_EQ(o.RemoteIP, QStringLiteral("192.0.2.10"));
    EXPECT_EQ(o.RemotePort, 3627);
    EXPECT_EQ(o.LocalServerPort, 3627);
    EXPECT_EQ(o.SendFtoHV, 0);
    EXPECT_EQ(o.HVMIP, QStringLiteral("0.0.0.0"));
    EXPECT_EQ(o.HVMPort, 0);
    EXPECT_EQ(o.ANT_IP, QString());
    EXPECT_TRUE(o.ClientScheduleDisconnect);
    EXPECT_FALSE(o.ServerAutoStart);
    EXPECT_FALSE(o.CheckIP);
    EXPECT_EQ(o.InternetIP, QString());
    EXPECT_FALSE(o.MakePublic);
    EXPECT_EQ(run.OpMode, 1);
    EXPECT_EQ(o.MaxClients, 5);
    EXPECT_FALSE(o.ActAsHalvikUDS);
    EXPECT_FALSE(o.JISstreamOn);
    EXPECT_TRUE(o.ShowPublisher);
    EXPECT_EQ(o.ManualIP, QStringLiteral("0.0.0.0"));
    EXPECT_EQ(o.ManualPort, 0);
    // This permission is asked of the store directly and has no field in the options. An absent
    // key means no.
    EXPECT_FALSE(storedRemoteControlAllowed(store));
}

// Yes/no keys take True/False in any case or a number; a number is the one the text starts with
// (none is 0), rounded half to even; one out of the option's range leaves the option in force.
TEST(StoredNetworkOptions, StoredTextsAreReadWithTheirConversions) {
    using Check = std::function<bool(const state::ShellOptions&, const state::RunState&)>;
    // Rounding to even shows in " 2.5" giving 2 and " 3.5" giving 4; "port" and "server" start
    // with no number and give 0. Ranges differ by key: 70000 is refused for RemotePort but taken
    // for ManualPort, and 40000 is refused for the channel. LocalServerPort keeps its fraction,
    // 5000.25, and ManualIP keeps its surrounding blanks. A yes/no text that is neither a word nor
    // a number, "maybe", leaves the option as it was.
    const struct Case {
        const char* key;
        const char* text;
        Check holds;
    } cases[] = {
        {"HalvikUDSuseAverage", "false", [](auto& o, auto&) { return !o.HalvikUDSuseAverage; }},
        {"HalvikUDSuseAverage", "0", [](auto& o, auto&) { return !o.HalvikUDSuseAverage; }},
        {"HalvikUDSuseAverage", "maybe", [](auto& o, auto&) { return o.HalvikUDSuseAverage; }},
        {"HalvikUDSchannel", " 2.5", [](auto& o, auto&) { return o.HalvikUDSchannel == 2; }},
        {"HalvikUDSchannel", "40000", [](auto& o, auto&) { return o.HalvikUDSchannel == 9; }},
        {"AnnotateJISdata", "TRUE", [](auto& o, auto&) { return o.AnnotateJISdata; }},
        {"RemotePort", " 3.5", [](auto& o, auto&) { return o.RemotePort == 4; }},
        {"RemotePort", "port", [](auto& o, auto&) { return o.RemotePort == 0; }},
        {"RemotePort", "70000", [](auto& o, auto&) { return o.RemotePort == 9; }},
        {"LocalServerPort", "5000.25", [](auto& o, auto&) { return o.LocalServerPort == 5000.25; }},
        {"HVMPort", "-7", [](auto& o, auto&) { return o.HVMPort == -7; }},
        {"SendFtoHV", " 1", [](auto& o, auto&) { return o.SendFtoHV == 1; }},
        {"MakePublic", "-1", [](auto& o, auto&) { return o.MakePublic; }},
        {"OpMode", " 3", [](auto&, auto& run) { return run.OpMode == 3; }},
        {"OpMode", "server", [](auto&, auto& run) { return run.OpMode == 0; }},
        {"OpMode", "3E10", [](auto&, auto& run) { return run.OpMode == 9; }},
        {"MaxClients", "1000", [](auto& o, auto&) { return o.MaxClients == 1000; }},
        {"ManualPort", "70000", [](auto& o, auto&) { return o.ManualPort == 70000; }},
        {"ManualIP", " 192.0.2.5 ",
         [](auto& o, auto&) { return o.ManualIP == QStringLiteral(" 192.0.2.5 "); }},
        {"ConnectToJISstream", "True", [](auto& o, auto&) { return o.JISstreamOn; }},
    };
    for (const Case& c : cases) {
        // A fresh store for each row holds just that row's key, so the other options read as
        // absent and cannot disturb the check.
        platform::fakes::MemorySettingsStore store;
        store.setValue(kApp, kSection, QString::fromLatin1(c.key), QString::fromLatin1(c.text));
        state::ShellOptions o;
        state::RunState run;
        // What is in force before the start reads: kept where the text does not convert.
        o.HalvikUDSchannel = 9;
        // The number 9 is neither a default of these fields nor a result of converting a text in
        // the table, so finding it afterwards means the old value was kept.
        o.RemotePort = 9;
        o.HalvikUDSuseAverage = true;
        run.OpMode = 9;
        // These calls cover the keys in the table. A new row whose key is read elsewhere, such as
        // the antenna address, needs its reader added here, or its check would see the value from
        // before the reads.
        readUdsChannelChoice(store, o);
        readJisRequest(store, o);
        readRemoteServer(store, o);
        readMessengerLink(store, o);
        readInternetAddress(store, o);
        readMakePublic(store, o);
        readOperatingMode(store, run);
        readMaxClients(store, o);
        readJisStreamOn(store, o);
        readManualServer(store, o);
        EXPECT_TRUE(c.holds(o, run)) << c.key << " = \"" << c.text << '"';
    }
}

// Stricter than the other yes/no options: blanks and case are ignored, but a number does not count
// as yes. "1" is refused here, while "-1" turns MakePublic on.
TEST(StoredNetworkOptions, RemoteControlIsAllowedOnlyByTrue) {
    const struct {
        const char* text;
        bool allowed;
    } cases[] = {{"True", true}, {" true ", true}, {"TRUE", true},
                 {"1", false},   {"False", false}, {"", false}};
    for (const auto& c : cases) {
        platform::fakes::MemorySettingsStore store;
        store.setValue(kApp, kSection, QStringLiteral("AllowRemoteControl"), QString::fromLatin1(c.text));
        EXPECT_EQ(storedRemoteControlAllowed(store), c.allowed) << c.text;
    }
}

// What the windows and menu entries store is what the next start reads.
TEST(StoredNetworkOptions, WhatTheActionsStoreReadsBack) {
    // The options called typed play the running program and the ones called o, further down, the
    // next start. The store is all that links them, and the stored values differ from the
    // defaults, so a setting that failed to be stored would show up.
    platform::fakes::MemorySettingsStore store;
    state::ShellOptions typed;
    state::NetworkState net;
    applyManualEntry(typed, net, store, QStringLiteral(" 203.0.113.8 "), 4100);
    // A false result means the entry was accepted. The later checks of LocalIP, LocalServerPort,
    // InternetIP and CheckIP rest on it, so the test stops here otherwise.
    ASSERT_FALSE(
        storeLocalConnection(LocalConnectionEntry{QStringLiteral("192.168.1.20"), QStringLiteral(" 4200 "),
                                                  QStringLiteral("198.51.100.3"), true, true},
                             typed, store));
    // Port first, then address. Both are texts, so swapping them would still compile; the HVMPort
    // and HVMIP checks below would catch it.
    storeMessengerLink(store, QStringLiteral("6000"), QStringLiteral("192.0.2.77"), 1);
    storeAntennaIp(store, QStringLiteral("192.0.2.78"));
    storeMakePublic(store, true);
    storeShowPublisher(store, false);
    storeOperatingMode(store, 2);
    storeMaxClients(store, 12);
    storeServerAutoStart(store, true);
    storeActAsUds(store, true);
    storeUdsUseAverage(store, false);
    storeUdsChannel(store, QStringLiteral("3"));
    storeJisStreamOn(store, true);
    state::ShellOptions jis;
    jis.JISrequest = QStringLiteral("LMST");
    jis.ShowJISinBanner = false;
    jis.AnnotateJISdata = true;
    storeJisRequest(store, jis);

    state::ShellOptions o;
    state::RunState run;
    readAll(store, o, run);
    EXPECT_EQ(o.ManualIP, QStringLiteral("203.0.113.8"));
    EXPECT_EQ(o.ManualPort, 4100);
    EXPECT_EQ(o.LocalIP, QStringLiteral("192.168.1.20"));
    EXPECT_EQ(o.LocalServerPort, 4200);
    EXPECT_EQ(o.InternetIP, QStringLiteral("198.51.100.3"));
    EXPECT_TRUE(o.CheckIP);
    EXPECT_EQ(o.HVMPort, 6000);
    EXPECT_EQ(o.HVMIP, QStringLiteral("192.0.2.77"));
    EXPECT_EQ(o.SendFtoHV, 1);
    EXPECT_EQ(o.ANT_IP, QStringLiteral("192.0.2.78"));
    EXPECT_TRUE(o.MakePublic);
    EXPECT_FALSE(o.ShowPublisher);
    EXPECT_EQ(run.mode(), state::OperatingMode::Client);
    EXPECT_EQ(o.MaxClients, 12);
    EXPECT_TRUE(o.ServerAutoStart);
    EXPECT_TRUE(o.ActAsHalvikUDS);
    EXPECT_FALSE(o.HalvikUDSuseAverage);
    EXPECT_EQ(o.HalvikUDSchannel, 3);
    EXPECT_TRUE(o.JISstreamOn);
    EXPECT_EQ(o.JISrequest, QStringLiteral("LMST"));
    EXPECT_FALSE(o.ShowJISinBanner);
    EXPECT_TRUE(o.AnnotateJISdata);
}

}  // namespace
}  // namespace spectrograph::network
