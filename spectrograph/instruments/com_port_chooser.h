#pragma once
// frmSelectComPort's logic: the ports present (numbers 1 to 32) and the OK rules. A port and
// the driver choice take effect only on OK, and only for the port the chooser was opened for.

#include <QString>

#include <functional>
#include <vector>

namespace platform {
class SettingsStore;
class UserPrompts;
}  // namespace platform

namespace spectrograph::instruments {

struct ComPortItem {
    QString name;
    int portNumber = 0;
};

// Ports 1 to 32 whose name (from nameOf) is not empty, in order.
std::vector<ComPortItem> ListComPorts(const std::function<QString(int)>& nameOf);

class ComPortChooser {
public:
    // setComPort: the opener's SetComPort. useScomm: the receiver port's driver choice, or null
    // when the chooser serves another port (the driver frame is then not offered).
    ComPortChooser(std::function<bool(int)> setComPort, bool* useScomm, platform::SettingsStore& settings,
                   platform::UserPrompts& prompts);

    bool offersDriver() const { return m_useScomm != nullptr; }
    // The driver option shown on opening: 1 (Scomm) or 0 (MScomm).
    int driverOption() const { return m_useScomm && *m_useScomm ? 1 : 0; }

    // OK with the typed port text and the driver option chosen. True when the dialog closes;
    // false after a refused port (the form empties txtPort and stays open). closeDialog runs
    // before the success message, so that no chooser stands behind it.
    bool OKButton_Click(const QString& txtPort, int driverOption,
                        const std::function<void()>& closeDialog = {});

private:
    std::function<bool(int)> m_setComPort;
    bool* m_useScomm;
    platform::SettingsStore& m_settings;
    platform::UserPrompts& m_prompts;
};

}  // namespace spectrograph::instruments
