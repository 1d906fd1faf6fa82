/*
 * Splits one control interface between two targets. Checks, captions, visibility, values and the
 * like are written to the control model, while layout, focus, menus, timers and other windows go
 * straight to the main window. Nothing is stored here beyond the two references, so a query is
 * answered from the window's state at that moment.
 */
#pragma once
// The main window as the program's logic sees it: the state of its controls kept by the control
// model (which the window mirrors), the window's own members passed to the window. The status line
// is the caption of LBLCS.

#include "spectrograph/display/control_model.h"
#include "spectrograph/state/control_surface.h"
#include "spectrograph/state/main_window.h"

namespace spectrograph::shell {

// Program logic can work through ControlSurface without knowing which of the two targets keeps a
// given piece of state.
class WindowControls final : public state::ControlSurface {
public:
    // Both objects are borrowed and must outlive this one.
    WindowControls(display::ControlModel& model, state::MainWindow& window)
        : m_model(model), m_window(window) {}

    display::ControlModel& model() { return m_model; }

    // This and the setters down to setBackground change the model only; the window is not called
    // from here.
    void setChecked(ControlId name, bool checked) override { m_model.setChecked(name, checked); }
    void setCaption(ControlId name, const QString& caption) override { m_model.setCaption(name, caption); }
    void setVisible(ControlId name, bool visible) override { m_model.setVisible(name, visible); }
    void setEnabled(ControlId name, bool enabled) override { m_model.setEnabled(name, enabled); }
    void setValue(ControlId name, int value) override { m_model.setValue(name, value); }
    void setMaximum(ControlId name, int maximum) override { m_model.setMaximum(name, maximum); }
    void setToolTip(ControlId name, const QString& tip) override { m_model.setToolTip(name, tip); }
    // An empty rgb is passed on as it is, so the model decides what having no colour means.
    void setBackground(ControlId name, std::optional<std::uint32_t> rgb) override {
        m_model.setBackground(name, rgb);
    }

    // The title of the window itself, which bypasses the model; a status text goes through
    // setCaption instead.
    void setWindowCaption(const QString& caption) override { m_window.setWindowCaption(caption); }
    void relayout() override { m_window.relayout(); }
    void focusMainWindow() override { m_window.focusMainWindow(); }
    void popUpMenu(ControlId name) override { m_window.popUpMenu(name); }
    void showMessageWindow(const QString& text) override { m_window.showMessageWindow(text); }
    bool windowOpen(state::OtherWindow window) const override { return m_window.windowOpen(window); }
    // Interval and enabled state are separate calls, and setting one here does not touch the
    // other.
    void setTimerInterval(ControlId name, int ms) override { m_window.setTimerInterval(name, ms); }
    void setTimerEnabled(ControlId name, bool enabled) override { m_window.setTimerEnabled(name, enabled); }
    bool isTimerEnabled(ControlId name) const override { return m_window.isTimerEnabled(name); }
    void unloadWindows(state::WindowGroup group) override { m_window.unloadWindows(group); }
    void setBusyPointer(bool busy) override { m_window.setBusyPointer(busy); }

private:
    display::ControlModel& m_model;
    state::MainWindow& m_window;
};

}  // namespace spectrograph::shell
