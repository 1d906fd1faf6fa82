#pragma once
// Window-side helpers: top-most placement, this program's window titles, the busy pointer.

#include <QStringList>

#include "common/list_files.h"
#include "common/window_search.h"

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

// Shows the busy pointer while a listing runs.
common::BusyIndicator waitCursorIndicator();

}  // namespace desktop
