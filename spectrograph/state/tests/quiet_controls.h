/*
 * Lets code that needs a ControlSurface run without a window: commands are dropped and queries
 * give fixed answers, so nothing set here can be read back.
 */
#pragma once
// The main window's controls answering as absent; a test derives from it and overrides what it
// watches.

#include "spectrograph/state/control_surface.h"

namespace spectrograph::state::testing {

// Deriving from this class spares a test the members it has no interest in.
class QuietControls : public ControlSurface {
public:
    void setBusyPointer(bool) override {}
    void setChecked(ControlId, bool) override {}
    bool isChecked(ControlId) const { return false; }
    void setCaption(ControlId, const QString&) override {}
    QString caption(ControlId) const { return {}; }
    void setVisible(ControlId, bool) override {}
    void setEnabled(ControlId, bool) override {}
    void setValue(ControlId, int) override {}
    void setMaximum(ControlId, int) override {}
    void setWindowCaption(const QString&) override {}
    void setToolTip(ControlId, const QString&) override {}
    void setBackground(ControlId, std::optional<std::uint32_t>) override {}
    void relayout() override {}
    void focusMainWindow() override {}
    void popUpMenu(ControlId) override {}
    void showMessageWindow(const QString&) override {}
    bool windowOpen(OtherWindow) const override { return false; }
    void setTimerInterval(ControlId, int) override {}
    void setTimerEnabled(ControlId, bool) override {}
    // Stays false even after setTimerEnabled(id, true); a test that depends on a running timer
    // must remember that call in its own override.
    bool isTimerEnabled(ControlId) const override { return false; }
    void unloadWindows(WindowGroup) override {}
};

}  // namespace spectrograph::state::testing
