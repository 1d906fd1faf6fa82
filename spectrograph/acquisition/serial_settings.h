#pragma once
// The serial receiver's stored options, each written alone when the user changes it.

#include <QString>

#include <cstdint>
#include <memory>

namespace platform {
class SerialPort;
class SettingsStore;
}  // namespace platform

namespace spectrograph::state {
struct RunState;
}

namespace spectrograph::acquisition {

// A serial port whose numbers map to the devices stored under "SerialDevices" ("COMn").
std::unique_ptr<platform::SerialPort> makeStoredSerialPort(const platform::SettingsStore* store);
// The name the system gives port n under that mapping; empty when there is no such device.
QString storedSerialPortName(const platform::SettingsStore& store, int port);

// "ComPort2" (a whole number from -32768 to 32767) and "UseScomm".
void readSerialPortSettings(const platform::SettingsStore& store, state::RunState& run);
// "ShowFS200".
void readShowFS200(const platform::SettingsStore& store, state::RunState& run);

// "ComPort2": the receiver's port number with its sign place (" 3").
void storeComPort(platform::SettingsStore& store, std::int32_t port);
// "UseScomm": which serial driver reaches the port.
void storeUseScomm(platform::SettingsStore& store, bool on);
// "ShowFS200": whether the receiver's control panel is shown.
void storeShowFS200(platform::SettingsStore& store, bool shown);

}  // namespace spectrograph::acquisition
