/*
 * Drives the calibrator connection window by its named fields and buttons. The window shows
 * address and port from the shell options; OK writes them back to the options and to the settings,
 * and Cancel writes to neither. Each round uses fresh options, settings and window, so no value
 * can leak from one case into the next.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "platform/fakes/memory_settings_store.h"
#include "spectrograph/instruments/ui/form_calibrator.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::instruments {
namespace {

TEST(FormCalConnection, OkStoresAddressAndPortCancelStoresNothing) {
    struct Case {
        const char* port;
        std::int16_t stored;
        const char* setting;
    };
    // 80.6 is rounded to 81. 70000 does not fit the 16-bit field, whose maximum is 32767, so the
    // old port 1234 stays and is what gets stored. An empty field counts as 0.
    const Case cases[] = {{"4711", 4711, "4711"}, {"80.6", 81, "81"}, {"70000", 1234, "1234"}, {"", 0, "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        state::ShellOptions options;
        options.CAL_IP = QStringLiteral("10.0.0.1");
        options.CAL_PORT = 1234;
        platform::fakes::MemorySettingsStore settings;
        FormCalConnection window(options, settings);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Calibrator Connection"));
        auto* ip = window.findChild<QLineEdit*>(QStringLiteral("txtIP"));
        auto* port = window.findChild<QLineEdit*>(QStringLiteral("txtPort"));
        EXPECT_EQ(ip->text(), QStringLiteral("10.0.0.1"));
        EXPECT_EQ(port->text(), QStringLiteral("1234"));
        ip->setText(QStringLiteral("192.168.1.20"));
        port->setText(QString::fromLatin1(c.port));
        window.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        // The address is taken even in the round where the port is rejected.
        EXPECT_EQ(options.CAL_IP, QStringLiteral("192.168.1.20"));
        EXPECT_EQ(options.CAL_PORT, c.stored);
        const QString app = QStringLiteral("Zidizedaduve");
        EXPECT_EQ(settings.value(app, QStringLiteral("Settings"), QStringLiteral("CAL_IP"), {}),
                  QStringLiteral("192.168.1.20"));
        EXPECT_EQ(settings.value(app, QStringLiteral("Settings"), QStringLiteral("CAL_PORT"), {}),
                  QString::fromLatin1(c.setting));
    }
    state::ShellOptions options;
    platform::fakes::MemorySettingsStore settings;
    FormCalConnection window(options, settings);
    window.findChild<QLineEdit*>(QStringLiteral("txtIP"))->setText(QStringLiteral("1.2.3.4"));
    window.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    EXPECT_TRUE(options.CAL_IP.isEmpty());
    // The fallback "none" comes back only if the key was never written; an address stored as empty
    // text would give an empty string instead.
    EXPECT_EQ(settings.value(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                             QStringLiteral("CAL_IP"), QStringLiteral("none")),
              QStringLiteral("none"));
}

}  // namespace
}  // namespace spectrograph::instruments
