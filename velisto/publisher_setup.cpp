#include "velisto/publisher_setup.h"

#include <QHostAddress>
#include <QNetworkInterface>

#include "platform/settings_store.h"

namespace velisto {

WorkerConfig workerConfigFrom(const platform::SettingsStore& settings) {
    WorkerConfig config;
    const QString app = QString::fromLatin1(kSettingsApp);
    const QString section = QString::fromLatin1(kSettingsSection);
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
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& i : interfaces) {
        const auto flags = i.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning) &&
            !flags.testFlag(QNetworkInterface::IsLoopBack))
            return true;
    }
    return false;
}

}  // namespace velisto
