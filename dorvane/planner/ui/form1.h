#pragma once
// The planner's main window: clock boxes, position labels, observer label, alert line, menus
// and toolbar. It shows PlannerCore's view and forwards the user's commands.

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace platform {
class Printer;
class ProcessLauncher;
}  // namespace platform

namespace dorvane::skyviews {
class ChartWindows;
}

namespace dorvane::planner {
class PlannerCore;
}

namespace dorvane::planner::ui {

class FormObserverLog;
class FormServerOptions;
class PlannerOutputs;

class Form1 : public QMainWindow {
    Q_OBJECT
public:
    // shareFolder holds the installed pictures; charts may be null (no chart windows yet).
    Form1(PlannerCore& core, QString shareFolder, skyviews::ChartWindows* charts = nullptr,
          QWidget* parent = nullptr);
    ~Form1() override;

    PlannerCore& core() { return m_core; }
    // Form_Load.
    void startUp();
    // Closes every window opened from here but the sprite holder and the observer window, last first.
    void CloseForms();
    // Opens the information-server options (not modal).
    FormServerOptions* showServerOptions();
    // Opens the observer log (not modal).
    FormObserverLog* showObserverLog();
    // The printer of the mode editor's Print; none leaves it disabled.
    void setPrinter(platform::Printer* printer) { m_printer = printer; }

    // Opens documents and web pages; the desktop's own handler unless set.
    void setLauncher(platform::ProcessLauncher& launcher);

    // The prediction, ephemeris and alt/az table windows.
    PlannerOutputs& outputs() { return *m_outputs; }

    // Modal windows are run through these, so tests can answer them.
    std::function<int(QDialog&)> runModal;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus();
    void buildControls();
    // Chart menu entries and buttons: enabled for the charts that exist, ticked while open.
    void wireCharts();
    void PlaceButtons();
    void renderTimes();
    void renderInfo();
    void renderStatus();
    void ShowDateFormat();
    void trackWindow(QWidget* window);
    int execModal(QDialog& dialog);

    void MnuLoadModeFile_Click();
    void MnuSaveModeFile_Click();
    void MnuEditModeFile_Click();
    void mnuObserver_Click();
    void mnuCalendar_Click();
    void mnuJIS_Click();
    void mnuHTMLHelp_Click();
    void openHelp(const QString& target);
    void mnuAbout_Click();
    void cmdUpdateTime_Click();

    PlannerCore& m_core;
    QString m_shareFolder;
    skyviews::ChartWindows* m_charts;
    QList<QPointer<QWidget>> m_openWindows;
    QPointer<FormServerOptions> m_serverOptions;
    QPointer<FormObserverLog> m_observerLog;
    platform::Printer* m_printer = nullptr;
    platform::ProcessLauncher* m_launcher = nullptr;
    std::unique_ptr<platform::ProcessLauncher> m_ownLauncher;
    PlannerOutputs* m_outputs = nullptr;

    QLineEdit *txtY = nullptr, *txtM = nullptr, *txtD = nullptr, *txtH = nullptr, *txtN = nullptr,
              *txtS = nullptr;
    QLabel *LBLDate = nullptr, *Label3 = nullptr, *LBLOB = nullptr, *LBLQ = nullptr;
    QList<QLabel*> m_dateCaptions;  // one word of the date format over each date box
    QLabel* PicJupIcon = nullptr;
    std::array<QLabel*, 16> m_positions{};
    QPushButton *cmdGMT = nullptr, *cmdReal = nullptr, *cmdUpdateTime = nullptr, *CmdCal = nullptr;
    QWidget* m_dateRow = nullptr;
    QWidget* m_toolbar = nullptr;
    QWidget* Form8 = nullptr;
    QAction *MnuRealTime = nullptr, *MnuUseGMT = nullptr;
    bool m_closing = false;
};

}  // namespace dorvane::planner::ui
