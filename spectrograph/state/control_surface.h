#pragma once
// What the program's logic may do to the main window's controls, addressed by their registry id.
// The main window implements it; tests record it.

#include <QString>

#include "spectrograph/state/busy_pointer.h"
#include "spectrograph/state/control_registry.h"

#include <cstdint>
#include <optional>

namespace spectrograph::state {

// The windows over the main window that logic asks about (FormCombineFiles).
enum class OtherWindow { FormCombineFiles };
// The windows over the main window that logic unloads together: all of them, or those of one
// tag (Dorvane: the report-schedule windows; DateEntry: the date entry window).
enum class WindowGroup { All, Dorvane, DateEntry };

// The window is also what shows the busy pointer.
class ControlSurface : public BusyPointer {
public:
    virtual ~ControlSurface() = default;
    virtual void setChecked(ControlId name, bool checked) = 0;
    virtual bool isChecked(ControlId name) const = 0;
    // LBLCS's caption is the status line, which logic sets and reads through the session log.
    virtual void setCaption(ControlId name, const QString& caption) = 0;
    virtual QString caption(ControlId name) const = 0;
    virtual void setVisible(ControlId name, bool visible) = 0;
    virtual void setEnabled(ControlId name, bool enabled) = 0;
    virtual void setValue(ControlId name, int value) = 0;
    virtual void setWindowCaption(const QString& caption) = 0;
    virtual void setToolTip(ControlId name, const QString& tip) = 0;
    // A label's background: an RGB colour (0xRRGGBB), or the window's own (none).
    virtual void setBackground(ControlId name, std::optional<std::uint32_t> rgb) = 0;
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
