#pragma once
// FormObserverLog ("Observer Log"): the log's text box, the Quick Log burst buttons and the
// File, Edit, Options and Insert menus. Opened without blocking; Hide keeps it, closing ends it.

#include "dorvane/planner/observer_log.h"

#include <QMainWindow>

#include <functional>

class QAction;
class QDialog;
class QGroupBox;
class QPlainTextEdit;

namespace dorvane::planner {
class PlannerCore;
}

namespace dorvane::planner::ui {

class FormObserverLog : public QMainWindow, private LogText {
    Q_OBJECT
public:
    explicit FormObserverLog(PlannerCore& core, QWidget* parent = nullptr);

    ObserverLog& log() { return m_log; }
    // The folder chooser runs through this when set, so tests can answer it.
    std::function<int(QDialog&)> runModal;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString text() const override;
    void setText(const QString& text) override;
    void appendAtEnd(const QString& text) override;

    void buildMenus();
    void buildControls();
    // The settings read at each layout, shown in the menus.
    void layoutWindow();
    void mnuQuickLog_Click();

    ObserverLog m_log;
    QPlainTextEdit* txtEntry = nullptr;
    QGroupBox* Frame1 = nullptr;
    QAction* mnuUseUT = nullptr;
    QAction* mnuQuickLog = nullptr;
};

}  // namespace dorvane::planner::ui
