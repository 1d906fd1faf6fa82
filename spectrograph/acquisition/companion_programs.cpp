/*
 * Builds the paths of two helper programs below the program folder, tells whether they run and
 * starts them detached.
 */
#include "spectrograph/acquisition/companion_programs.h"

#include "common/window_search.h"
#include "platform/process.h"

#include <QDir>
#include <QFileInfo>

namespace spectrograph::acquisition {

CompanionPrograms::CompanionPrograms(platform::ProcessLauncher& launcher, platform::ProcessFinder& finder,
                                     const common::WindowTitleSource& windows, QString programDir)
    : m_launcher(launcher), m_finder(finder), m_windows(windows), m_programDir(std::move(programDir)) {}

// Separators are unified and trailing ones removed before joining, so "C:\Prog\" and "C:/Prog"
// both give "C:/Prog/" plus the relative path.
QString CompanionPrograms::programPath(const QString& relative) const {
    QString dir = m_programDir;
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir + QLatin1Char('/') + relative;
}

QString CompanionPrograms::ravelinPath() const {
    return programPath(QStringLiteral("RTLW/Ravelin.exe"));
}

QString CompanionPrograms::sdrPlayPath() const {
    return programPath(QStringLiteral("SDRPlay/SDRPlay2FSG.exe"));
}

// Without a configuration file the program starts with no arguments, since "-run" needs the file
// behind it.
QStringList CompanionPrograms::sdrPlayArguments(const QString& configFile) {
    if (configFile.isEmpty())
        return {};
    return {QStringLiteral("-run"), configFile};
}

// Looks for a window matching the full path, with 0 meaning found, whereas sdrPlayRunning asks for
// a process by name.
bool CompanionPrograms::ravelinRunning() const {
    return common::EnumAllWindows(m_windows, ravelinPath()) == 0;
}

bool CompanionPrograms::sdrPlayRunning() const {
    return m_finder.isRunning(kSdrPlayProcess);
}

common::Result<int64_t> CompanionPrograms::startRavelin() {
    const QString path = ravelinPath();
    // The working directory is the program's own folder, not that of the caller.
    return m_launcher.startDetached(path, {}, QFileInfo(path).absolutePath());
}

common::Result<int64_t> CompanionPrograms::startSdrPlay(const QString& configFile) {
    const QString path = sdrPlayPath();
    return m_launcher.startDetached(path, sdrPlayArguments(configFile), QFileInfo(path).absolutePath());
}

}  // namespace spectrograph::acquisition
