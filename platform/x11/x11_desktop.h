#pragma once
// The desktop of an X display, apart from the other platform services so that only the programs
// that type into other windows link Xlib and XTest.

#include <QString>

#include <memory>

#include "platform/desktop.h"

namespace platform {

// The desktop of an X display (empty: $DISPLAY): keys through XTest, windows through the
// window manager's hints or, without one, straight on the X server.
std::unique_ptr<Desktop> makeX11Desktop(const QString& display = QString());

}  // namespace platform
