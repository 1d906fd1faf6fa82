/*
 * Holds the services, the identity and the news check together for as long as the main window's
 * station commands are in use. The windows work on these shared members, so this object has to
 * outlive their use of them.
 */
#pragma once
// The main window's identity, news and image auto-save commands: the windows they open and
// the news check made at start.

#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/ui/busy_pointer.h"
#include "spectrograph/shell/identity.h"
#include "spectrograph/shell/news.h"

namespace platform {
class Clock;
class HttpGet;
class ProcessLauncher;
class SettingsStore;
class UserPrompts;
}  // namespace platform
namespace spectrograph::datafiles {
class MasterWebIndex;
}
namespace spectrograph::state {
struct RunState;
struct ShellOptions;
struct ShellState;
}  // namespace spectrograph::state

namespace spectrograph::shell {

class FormIdentity;
class FormMain;

// The references are borrowed and must outlive StationWindows; the strings and the version are
// held by value. The fields are filled by position, so their order matters to whoever builds the
// struct.
struct StationServices {
    FormMain& form;
    state::ShellOptions& options;
    state::ShellState& shell;
    state::RunState& run;
    platform::SettingsStore& settings;
    platform::UserPrompts& prompts;
    const platform::Clock& clock;
    platform::ProcessLauncher& launcher;
    platform::HttpGet& http;
    datafiles::MasterWebIndex& masterIndex;
    QString antennaListPath;
    QString updaterProgram;
    QString newsHost;
    ProgramVersion version;
    state::SessionLog& log;
};

// The two interfaces are inherited privately, so outside code cannot use this object as either
// one; the constructor can still hand *this to the news check.
class StationWindows : public QObject, private NewsScreen, private state::BusyPointer {
    Q_OBJECT
public:
    explicit StationWindows(StationServices services);
    ~StationWindows() override;

    // The news check (0 at start, 1 from the menu).
    void CheckForNews(int howto) { m_news.CheckForNews(howto); }
    NewsCheck& news() { return m_news; }
    Identity& identity() { return m_identity; }

    void mnuIdentityClick();
    void mnuImageAutoSaveClick();
    void mnuCreateMasterIndexClick();

private:
    void setBusyPointer(bool busy) override;
    void showNews(const QString& text, bool fromDisk) override;

    // Must stay ahead of m_identity and m_news, which are initialised from it in declaration
    // order.
    StationServices m_s;
    Identity m_identity;
    NewsCheck m_news;
    QPointer<FormIdentity> m_identityWindow;
    // Built after m_news, so setBusyPointer must not be called while the news check is still being
    // constructed.
    platform::BusyPointer m_busyPointer;
};

}  // namespace spectrograph::shell
