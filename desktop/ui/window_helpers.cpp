/*
 * Changes or reads Qt widgets on behalf of callers: a stay-on-top flag, the titles of visible
 * windows, a wait pointer and a line box that grows with its text.
 */
#include "desktop/ui/window_helpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace desktop {

bool SetTopMost(QWidget* window, bool onTop) {
    if (window == nullptr) {
        return false;
    }
    // Both are read before the flag change hides the window, so that its place is restored and a
    // hidden window stays hidden.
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

// Qt stacks override cursors, so each call with true needs one matching call with false.
common::BusyIndicator waitCursorIndicator() {
    return [](bool busy) {
        if (busy) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            QApplication::restoreOverrideCursor();
        }
    };
}

void showWholeText(QLineEdit* box) {
    const auto fit = [box] {
        const QScreen* screen = box->screen();
        const int widest = screen ? screen->availableGeometry().width() * 3 / 4 : 1200;
        const QMargins margins = box->textMargins();
        const int frame = 2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
        // With text 300 wide, no margins and a frame width of 2, the minimum is 300 + 4 + 12 =
        // 316. A screen 1600 wide caps it at 1200.
        box->setMinimumWidth(std::min(widest, box->fontMetrics().horizontalAdvance(box->text()) +
                                                  margins.left() + margins.right() + frame + 12));
    };
    QObject::connect(box, &QLineEdit::textChanged, box, fit);
    fit();
}

}  // namespace desktop
