/*
 * Finds the usable serial ports and applies the port and driver picked in the dialog. The driver
 * flag belongs to the opener and is reached through a pointer, so a change shows there at once. OK
 * sets the flag first, tries the port through the opener's callback, and puts the flag back if the
 * port is refused. The settings are written only on the paths that return true.
 */
#include "spectrograph/instruments/com_port_chooser.h"

#include <cmath>

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "platform/user_prompts.h"
#include "spectrograph/acquisition/serial_settings.h"

namespace spectrograph::instruments {

namespace {
constexpr int kLastPort = 32;
}  // namespace

std::vector<ComPortItem> ListComPorts(const std::function<QString(int)>& nameOf) {
    std::vector<ComPortItem> items;
    for (int n = 1; n <= kLastPort; ++n) {
        QString name = nameOf(n);
        if (!name.isEmpty())
            items.push_back({std::move(name), n});
    }
    return items;
}

ComPortChooser::ComPortChooser(std::function<bool(int)> setComPort, bool* useScomm,
                               platform::SettingsStore& settings, platform::UserPrompts& prompts)
    : m_setComPort(std::move(setComPort)), m_useScomm(useScomm), m_settings(settings), m_prompts(prompts) {}

bool ComPortChooser::OKButton_Click(const QString& txtPort, int driverOption,
                                    const std::function<void()>& closeDialog) {
    // The driver decides which control SetComPort acts on; it stays only if the port is taken.
    const bool oldDriver = m_useScomm && *m_useScomm;
    if (m_useScomm)
        *m_useScomm = driverOption == 1;
    if (!txtPort.isEmpty()) {
        const double value = common::val(txtPort);
        // An empty box or a number outside this range changes no port; the driver choice is still
        // stored and the dialog closes.
        if (value > 0 && value < kLastPort + 1) {
            // Halves go to the even number: 2.5 gives port 2, 3.5 gives port 4.
            const int port = static_cast<int>(common::roundHalfEven(value));
            if (!m_setComPort(port)) {
                if (m_useScomm)
                    *m_useScomm = oldDriver;
                m_prompts.message(QStringLiteral("Could not change com port to ") + common::strText(port));
                return false;
            }
            if (closeDialog)
                closeDialog();
            m_prompts.message(QStringLiteral("Success. Com Port is now ") + common::strText(port));
        }
    }
    if (m_useScomm)
        acquisition::storeUseScomm(m_settings, *m_useScomm);
    return true;
}

}  // namespace spectrograph::instruments
