#pragma once
// The planner's output windows, opened from the main window's menus and toolbar: the
// prediction planner, the ephemeris table and the alt/az table file.

#include "dorvane/planner/ui/form2.h"
#include "dorvane/planner/ui/form3.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QDialog;
class QWidget;

namespace platform {
class Printer;
class DocumentViewer;
struct PrintDocument;
}  // namespace platform

namespace dorvane::planner {
class PlannerCore;
}

namespace dorvane::planner::ui {

class PlannerOutputs : public QObject {
    Q_OBJECT
public:
    // runModal runs a modal window the way the main window does.
    PlannerOutputs(PlannerCore& core, QWidget* mainWindow, std::function<int(QDialog&)> runModal);

    // Enables the menu entries and toolbar buttons of the main window and connects them.
    void attach();
    // Printing and the report viewer; without them Print stays unavailable and no viewer starts.
    void setServices(platform::Printer* printer, platform::DocumentViewer* viewer);

    void MnuPrediction_Click();
    void MnuEphemeris_Click();
    void mnuAltAzTable_Click();
    Form3* predictionWindow() const { return m_form3; }
    Form2* ephemerisWindow() const { return m_form2; }

Q_SIGNALS:
    void windowOpened(QWidget* window);

private:
    QAction* action(const char* name) const;
    void print(const platform::PrintDocument& document, const QString& jobName);
    // Checks the window's menu entry and enables its Window entry while it is open.
    void trackEntries(QWidget* window, const char* menuEntry, const char* windowEntry);

    PlannerCore& m_core;
    QWidget* m_main;
    std::function<int(QDialog&)> m_runModal;
    platform::Printer* m_printer = nullptr;
    platform::DocumentViewer* m_viewer = nullptr;
    QPointer<Form3> m_form3;
    QPointer<Form2> m_form2;
};

}  // namespace dorvane::planner::ui
