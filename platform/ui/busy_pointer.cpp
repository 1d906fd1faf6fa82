/*
 * Keeps at most one entry per object on Qt's override cursor stack, and removes it on destruction.
 */
#include "platform/ui/busy_pointer.h"

#include <QApplication>

namespace platform {

BusyPointer::~BusyPointer() {
    set(false);
}

void BusyPointer::set(bool busy) {
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

}  // namespace platform
