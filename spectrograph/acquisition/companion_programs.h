#pragma once
// The companion programs of the bridge kinds: the wide-spectrum program (kind 9) and the SDRplay
// bridge (kind 10). Both start with an argument list, never through a shell.

#include "common/result.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace common {
class WindowTitleSource;
}  // namespace common

namespace platform {
class ProcessLauncher;
class ProcessFinder;
}  // namespace platform

namespace spectrograph::acquisition {

class CompanionPrograms {
public:
    static inline const QString kSdrPlayProcess = QStringLiteral("SDRPlay2FSG.exe");

    CompanionPrograms(platform::ProcessLauncher& launcher, platform::ProcessFinder& finder,
                      const common::WindowTitleSource& windows, QString programDir);

    QString ravelinPath() const;
    QString sdrPlayPath() const;
    // "-run" and the configuration file when one is set, else nothing.
    static QStringList sdrPlayArguments(const QString& configFile);

    // A top-level window's title contains the wide-spectrum program's full path.
    bool ravelinRunning() const;
    bool sdrPlayRunning() const;

    common::Result<int64_t> startRavelin();
    common::Result<int64_t> startSdrPlay(const QString& configFile);

private:
    QString programPath(const QString& relative) const;

    platform::ProcessLauncher& m_launcher;
    platform::ProcessFinder& m_finder;
    const common::WindowTitleSource& m_windows;
    QString m_programDir;
};

}  // namespace spectrograph::acquisition
