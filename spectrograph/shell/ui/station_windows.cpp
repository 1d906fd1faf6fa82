/*
 * Ties four entries of the main window's menu to the windows and checks behind them. The
 * constructor enables each entry and connects its click. The identity window is modeless, kept and
 * reused, while the auto-save and folder windows are built on the stack and run modally. The news
 * check reports back through showNews and setBusyPointer, which this object implements itself.
 */
#include "spectrograph/shell/ui/station_windows.h"

#include <QAction>

#include "desktop/os_services.h"
#include "spectrograph/shell/image_auto_save.h"
#include "spectrograph/shell/ui/form_choose_dir.h"
#include "spectrograph/shell/ui/form_identity.h"
#include "spectrograph/shell/ui/form_image_auto_save.h"
#include "spectrograph/shell/ui/form_main.h"
#include "spectrograph/shell/ui/form_spectrograph_news.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/session_log.h"
#include "spectrograph/state/shell_state.h"

namespace spectrograph::shell {

// m_s takes over the services first, and both m_identity and m_news are then built from m_s,
// because the parameter has already been moved from. The lambdas read m_s when they are called, so
// a SupportDir changed later is seen by the next news check.
StationWindows::StationWindows(StationServices services)
    : m_s(std::move(services)),
      m_identity(m_s.options, m_s.shell, m_s.settings, m_s.prompts, m_s.clock, m_s.antennaListPath),
      m_news(NewsServices{m_s.http, m_s.settings, m_s.prompts, m_s.launcher, m_s.run, *this,
                          [this] { return m_s.shell.SupportDir; },
                          [] { return desktop::IsInternetConnected(); }, m_s.updaterProgram,
                          [this] { m_s.form.close(); }, m_s.newsHost, m_s.version, *this, m_s.log}) {
    FormMain& form = m_s.form;
    QAction* identity = form.action(ControlId::mnuIdentity);
    identity->setEnabled(true);
    connect(identity, &QAction::triggered, this, &StationWindows::mnuIdentityClick);
    QAction* updates = form.action(ControlId::mnuCheckForUpdates);
    updates->setEnabled(true);
    // The lambda fixes the argument at 1. Connected directly, the signal's checked flag would
    // arrive as howto, and a plain entry would send 0, the value for the check at start.
    connect(updates, &QAction::triggered, this, [this] { CheckForNews(1); });
    QAction* autoSave = form.action(ControlId::mnuImageAutoSave);
    autoSave->setEnabled(true);
    connect(autoSave, &QAction::triggered, this, &StationWindows::mnuImageAutoSaveClick);
    QAction* masterIndex = form.action(ControlId::mnuCreateMasterIndex);
    masterIndex->setEnabled(true);
    connect(masterIndex, &QAction::triggered, this, &StationWindows::mnuCreateMasterIndexClick);
}

StationWindows::~StationWindows() {
    // The window was built on m_identity, so it goes while that member still exists. If the main
    // window has already deleted its child, the QPointer is null and the delete does nothing.
    delete m_identityWindow.data();
}

void StationWindows::mnuIdentityClick() {
    // The pointer clears itself when the window is destroyed, so a new one is made only when none
    // is left.
    if (!m_identityWindow)
        m_identityWindow = new FormIdentity(m_identity, &m_s.form);
    // show alone would leave an already open window behind the others, hence the raise and the
    // activation.
    m_identityWindow->show();
    m_identityWindow->raise();
    m_identityWindow->activateWindow();
}

void StationWindows::mnuImageAutoSaveClick() {
    QAction* entry = m_s.form.action(ControlId::mnuImageAutoSave);
    FormImageAutoSave window(
        m_s.options, m_s.settings, m_s.prompts, [entry](bool anySaved) { entry->setChecked(anySaved); },
        &m_s.form);
    // The entry's tick shows the options, not the click.
    entry->setChecked(anyImageAutoSave(m_s.options));
    // Blocks until the window closes. The tick is set before this, so it is already right while
    // the window is open.
    window.exec();
}

void StationWindows::mnuCreateMasterIndexClick() {
    FormChooseDir window(
        m_s.shell.DataDirectory, m_s.masterIndex, m_s.prompts,
        [this](const QString& text) { m_s.log.setStatusText(text); }, &m_s.form);
    window.exec();
}

void StationWindows::setBusyPointer(bool busy) {
    m_busyPointer.set(busy);
}

// Each call makes another window, with the main window as its parent and owner.
void StationWindows::showNews(const QString& text, bool fromDisk) {
    auto* window = new FormSpectrographNews(m_news, text, fromDisk, &m_s.form);
    window->show();
}

}  // namespace spectrograph::shell
