#pragma once
// What the program's logic may do to the main window itself, apart from its controls' state: its
// caption, layout and focus, its pop-up menus and message window, the other windows over it, its
// timers and the busy pointer. The main window implements it.

#include <QString>

#include "spectrograph/state/busy_pointer.h"
#include "spectrograph/state/control_registry.h"

namespace spectrograph::state {

// The windows over the main window that logic asks about (FormCombineFiles).
enum class OtherWindow { FormCombineFiles };
// The windows over the main window that logic unloads together: all of them, or those of one
// tag (Dorvane: the report-schedule windows; DateEntry: the date entry window).
enum class WindowGroup { All, Dorvane, DateEntry };

class MainWindow : public BusyPointer {
public:
    virtual void setWindowCaption(const QString& caption) = 0;
    // Lays the controls out again after some were shown or hidden.
    virtual void relayout() = 0;
    virtual void focusMainWindow() = 0;
    // Shows a pop-up menu of the window (mnuSnapShot ...) at the pointer.
    virtual void popUpMenu(ControlId name) = 0;
    // The message window FormMsg with text, shown without blocking.
    virtual void showMessageWindow(const QString& text) = 0;
    // That window is open over the main window.
    virtual bool windowOpen(OtherWindow window) const = 0;
    // Timers of the main window (Timer1, Timer2, TimerDate).
    virtual void setTimerInterval(ControlId name, int ms) = 0;
    virtual void setTimerEnabled(ControlId name, bool enabled) = 0;
    virtual bool isTimerEnabled(ControlId name) const = 0;
    // Unloads every other window, most recent first; for a tag's group only its most recent window.
    virtual void unloadWindows(WindowGroup group = WindowGroup::All) = 0;
};

}  // namespace spectrograph::state
