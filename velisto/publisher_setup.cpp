/*
 * Gives the worker its fallback addresses from the stored settings and the connection test it runs
 * before starting requests other than logout.
 */
#include "velisto/publisher_setup.h"

#include <QHostAddress>

#include "desktop/os_services.h"
#include "platform/settings_store.h"

namespace velisto {

namespace {
const QString kSettingsApp = QStringLiteral("Velisto");
const QString kSettingsSection = QStringLiteral("Settings");
const char* const kDefaultLocatorUrl = "http://locator.example.org/cgi-bin/quillet.cgi";
const char* const kDefaultFindIpUrl = "http://ipecho.example.org/";
}  // namespace

WorkerConfig workerConfigFrom(const platform::SettingsStore& settings) {
    // The timings keep the values WorkerConfig starts with.
    WorkerConfig config;
    const QString& app = kSettingsApp;
    const QString& section = kSettingsSection;
    config.defaultLocatorUrl =
        settings.value(app, section, QStringLiteral("ILS"), QString::fromLatin1(kDefaultLocatorUrl));
    config.defaultFindIpUrl =
        settings.value(app, section, QStringLiteral("IpCheckURL"), QString::fromLatin1(kDefaultFindIpUrl));
    return config;
}

bool IsInternetConnected(const QUrl& url) {
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    if (QHostAddress address(host); !address.isNull() && address.isLoopback())
        return true;
    return desktop::IsInternetConnected();
}

}  // namespace velisto
