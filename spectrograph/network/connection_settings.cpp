/*
 * Moves the connection options between the settings store and the shell options. The read
 * functions fill fields of ShellOptions and name a default, as text, for each entry. The store
 * functions write only the settings, so a caller that wants the running program to follow must set
 * the fields itself.
 */
#include "spectrograph/network/connection_settings.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/state/option_reader.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::network {

namespace {

const QString kDefaultRemoteIP = QStringLiteral("192.0.2.10");
// Shared by the remote port and both readings of the server port, so a client and a server left at
// their defaults use the same port.
const QString kDefaultServerPort = QStringLiteral("3627");

}  // namespace

void readLocalIp(const platform::SettingsStore& store, state::ShellOptions& o) {
    state::OptionReader(store).text(QStringLiteral("LocalIP"), QStringLiteral("0.0.0.0"), o.LocalIP);
}

void readRemoteServer(const platform::SettingsStore& store, state::ShellOptions& o) {
    const state::OptionReader reader(store);
    reader.text(QStringLiteral("RemoteIP"), kDefaultRemoteIP, o.RemoteIP);
    reader.int16(QStringLiteral("RemotePort"), kDefaultServerPort, o.RemotePort);
    // Fills the same field as readInternetAddress(), which reads the other spelling of the name;
    // when both run, the later call decides LocalServerPort.
    reader.real(QStringLiteral("localserverport"), kDefaultServerPort, o.LocalServerPort);
}

void readInternetAddress(const platform::SettingsStore& store, state::ShellOptions& o) {
    const state::OptionReader reader(store);
    reader.yesNo(QStringLiteral("CheckIP"), QStringLiteral("False"), o.CheckIP);
    reader.text(QStringLiteral("InternetIP"), QString(), o.InternetIP);
    reader.real(QStringLiteral("LocalServerPort"), kDefaultServerPort, o.LocalServerPort);
}

void storeClientScheduleDisconnect(platform::SettingsStore& settings, bool on) {
    // The word boolText() gives is what yesNo() has to read back in
    // readClientScheduleDisconnect().
    state::storeOption(settings, QStringLiteral("ClientScheduleDisconnect"), common::boolText(on));
}

void readClientScheduleDisconnect(const platform::SettingsStore& store, state::ShellOptions& o) {
    state::OptionReader(store).yesNo(QStringLiteral("ClientScheduleDisconnect"), QStringLiteral("True"),
                                     o.ClientScheduleDisconnect);
}

void readManualServer(const platform::SettingsStore& store, state::ShellOptions& o) {
    const state::OptionReader reader(store);
    reader.text(QStringLiteral("ManualIP"), QStringLiteral("0.0.0.0"), o.ManualIP);
    reader.int32(QStringLiteral("ManualPort"), QStringLiteral("0"), o.ManualPort);
}

void storeLocalAddress(platform::SettingsStore& settings, const QString& lanIp, const QString& portText) {
    state::storeOption(settings, QStringLiteral("LocalIP"), lanIp);
    // The port stays text here; readInternetAddress() turns it into a number.
    state::storeOption(settings, QStringLiteral("LocalServerPort"), portText);
}

void storeInternetIp(platform::SettingsStore& settings, const QString& ip) {
    state::storeOption(settings, QStringLiteral("InternetIP"), ip);
}

void storeCheckIp(platform::SettingsStore& settings, bool check) {
    state::storeOption(settings, QStringLiteral("CheckIP"), common::boolText(check));
}

void storeManualServer(platform::SettingsStore& settings, const QString& ip, int port) {
    state::storeOption(settings, QStringLiteral("ManualIP"), ip);
    state::storeOption(settings, QStringLiteral("ManualPort"), QString::number(port));
}

}  // namespace spectrograph::network
