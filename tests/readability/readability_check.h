#pragma once
// Finds text a window cannot show whole and controls drawn over each other, by font metrics
// against each control's contents rectangle; a window larger than the screen's room for windows,
// a menu bar on more than one row, a control reaching past the one that holds it, and a caption
// standing over more than one box or over another box than its buddy.

#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

namespace readability {

// A control whose look is right although the check would flag it; `reason` says why.
struct Exception {
    const char* control;  // object name or class name of the control (or of either overlapping one)
    const char* reason;
};

// One line per fault: "window: control: what". Only visible controls are looked at.
QStringList faults(QWidget* window, const std::vector<Exception>& exceptions = {});

}  // namespace readability
