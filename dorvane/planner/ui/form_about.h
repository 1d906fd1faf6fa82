/*
 * Declares a dialog that shows a version text and reports link clicks by signal.
 */
#pragma once
// The about box.

#include <QDialog>

namespace dorvane::planner::ui {

class FormAbout : public QDialog {
    Q_OBJECT
public:
    explicit FormAbout(const QString& versionText, QWidget* parent = nullptr);

Q_SIGNALS:
    void webPageRequested();
};

}  // namespace dorvane::planner::ui
