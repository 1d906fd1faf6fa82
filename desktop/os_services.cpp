/*
 * Thin desktop services over the platform interfaces: opening documents, choosing folders, finding
 * processes, reading network links and pausing. The connection queries work on a list of links
 * passed in, which systemNetworkLinks can supply from the real interfaces.
 */
#include "desktop/os_services.h"

#include <QNetworkInterface>

#include "platform/clock.h"
#include "platform/process.h"
#include "platform/ui_wait.h"
#include "platform/user_prompts.h"

namespace desktop {

void OpenDocument(platform::ProcessLauncher& launcher, const QString& target) {
    if (!target.isEmpty()) {
        launcher.openUrl(target);
    }
}

QString BrowseForFolder(platform::UserPrompts& prompts, const QString& title) {
    return prompts.existingDirectory(title, QString());
}

bool IsProcessRunning(const platform::ProcessFinder& finder, const QString& executableName) {
    // Reduces a Windows or Unix path to the bare program name: "C:\Tools\Clock.EXE" becomes
    // "Clock". Without a slash lastIndexOf gives -1, so mid(0) keeps the whole name.
    QString name = executableName;
    name.replace(u'\\', u'/');
    name = name.mid(name.lastIndexOf(u'/') + 1);
    if (name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) {
        name.chop(4);
    }
    return !name.isEmpty() && finder.isRunning(name);
}

QList<NetworkLink> systemNetworkLinks() {
    QList<NetworkLink> links;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        // The loopback interface would otherwise be listed as a LAN link and count as a
        // connection.
        if (flags.testFlag(QNetworkInterface::IsLoopBack)) {
            continue;
        }
        const bool up =
            flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning);
        // The name is a second test for interfaces whose type is not reported as Ppp.
        const bool modem =
            iface.type() == QNetworkInterface::Ppp || iface.name().startsWith(QStringLiteral("ppp"));
        links.append({modem ? LinkKind::Modem : LinkKind::Lan, up});
    }
    return links;
}

bool IsInternetConnected(const QList<NetworkLink>& links) {
    return common::connectionFlags(links) != 0;
}

bool IsLanConnection(const QList<NetworkLink>& links) {
    return (common::connectionFlags(links) & common::kConnectionLan) != 0;
}

bool IsModemConnection(const QList<NetworkLink>& links) {
    return (common::connectionFlags(links) & common::kConnectionModem) != 0;
}

void Pause(platform::UiWait& wait, const platform::Clock& clock, double seconds,
           const std::function<bool()>& quitting, const std::function<void()>& clearStatusLine) {
    const auto wholeSeconds = [&clock] { return clock.utcNow().toSecsSinceEpoch(); };
    // The clock is read in whole seconds: a pause of 1.5 started at 100 has its deadline at 101.5
    // and ends when the clock shows 102.
    const double deadline = static_cast<double>(wholeSeconds()) + seconds;
    const auto done = [&] {
        return (quitting && quitting()) || static_cast<double>(wholeSeconds()) >= deadline;
    };
    while (!done()) {
        // Escape ends a UiWait; this wait goes on until its own end.
        if (wait.wait(-1, done, 10) == platform::WaitEnd::Quit) {
            break;
        }
    }
    // Runs after quitting too, and either callback may be empty.
    if (clearStatusLine) {
        clearStatusLine();
    }
}

}  // namespace desktop
