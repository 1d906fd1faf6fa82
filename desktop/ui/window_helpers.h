#pragma once
// Window-side helpers: top-most placement, this program's window titles, boxes that show their
// whole text, the busy pointer.

#include <QStringList>

#include "common/list_files.h"
#include "common/window_search.h"

class QLineEdit;
class QWidget;

namespace desktop {

// Puts the window in the top-most band (true) or back among normal windows, keeping its place
// and size. Returns false for a null window.
bool SetTopMost(QWidget* window, bool onTop);

// Titles of this program's visible top-level windows.
class ApplicationWindowTitles : public common::WindowTitleSource {
public:
    QStringList topLevelTitles() const override;
};

// The box widens (and its window with it) to show its whole text, up to most of the screen,
// now and whenever its text changes.
void showWholeText(QLineEdit* box);

// Shows the busy pointer while a listing runs.
common::BusyIndicator waitCursorIndicator();

}  // namespace desktop
