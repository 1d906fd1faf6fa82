#include "desktop/ui/window_helpers.h"

#include <QApplication>
#include <QWidget>

namespace desktop {

bool SetTopMost(QWidget* window, bool onTop) {
    if (window == nullptr) {
        return false;
    }
    const QRect geometry = window->geometry();
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    window->setGeometry(geometry);
    if (visible) {
        window->show();  // changing a window flag hides the window
    }
    return true;
}

QStringList ApplicationWindowTitles::topLevelTitles() const {
    QStringList titles;
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) {
            titles.append(widget->windowTitle());
        }
    }
    return titles;
}

common::BusyIndicator waitCursorIndicator() {
    return [](bool busy) {
        if (busy) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            QApplication::restoreOverrideCursor();
        }
    };
}

}  // namespace desktop
