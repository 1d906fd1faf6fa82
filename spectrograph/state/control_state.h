#pragma once
// The state of the main window's controls that the program's logic sets (it never reads one back to
// decide), addressed by their registry id: captions, checks, visibility, enabled state, slider values and
// maxima, tooltips and label backgrounds. The control model keeps it; the window shows it.

#include <QString>

#include <cstdint>
#include <optional>

#include "spectrograph/state/control_registry.h"

namespace spectrograph::state {

class ControlState {
public:
    virtual ~ControlState() = default;
    virtual void setChecked(ControlId name, bool checked) = 0;
    virtual void setCaption(ControlId name, const QString& caption) = 0;
    virtual void setVisible(ControlId name, bool visible) = 0;
    virtual void setEnabled(ControlId name, bool enabled) = 0;
    // A slider's position and its maximum.
    virtual void setValue(ControlId name, int value) = 0;
    virtual void setMaximum(ControlId name, int maximum) = 0;
    virtual void setToolTip(ControlId name, const QString& tip) = 0;
    // A label's background: an RGB colour (0xRRGGBB), or the window's own (none).
    virtual void setBackground(ControlId name, std::optional<std::uint32_t> rgb) = 0;
};

}  // namespace spectrograph::state
