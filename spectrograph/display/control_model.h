#pragma once
// The state of the display's controls on the main window, by control id: captions, checks,
// visibility, enabled state, integer values (slider positions), slider maxima and tooltips.
// Logic writes it; the forms mirror it into widgets and tests read it.

#include <QHash>
#include <QString>

#include <functional>

#include "spectrograph/state/control_registry.h"

namespace spectrograph::display {

class ControlModel {
public:
    void setCaption(ControlId id, const QString& text) { set(m_captions, id, text); }
    QString caption(ControlId id) const { return m_captions.value(id); }
    bool hasCaption(ControlId id) const { return m_captions.contains(id); }

    void setChecked(ControlId id, bool on) { set(m_checked, id, on); }
    bool isChecked(ControlId id) const { return m_checked.value(id, false); }
    bool hasChecked(ControlId id) const { return m_checked.contains(id); }

    void setVisible(ControlId id, bool on) { set(m_visible, id, on); }
    bool isVisible(ControlId id) const { return m_visible.value(id, true); }
    bool hasVisible(ControlId id) const { return m_visible.contains(id); }

    void setEnabled(ControlId id, bool on) { set(m_enabled, id, on); }
    bool isEnabled(ControlId id) const { return m_enabled.value(id, true); }
    bool hasEnabled(ControlId id) const { return m_enabled.contains(id); }

    void setValue(ControlId id, int value) { set(m_values, id, value); }
    int value(ControlId id, int fallback = 0) const { return m_values.value(id, fallback); }
    bool hasValue(ControlId id) const { return m_values.contains(id); }

    // A slider's maximum.
    void setMaximum(ControlId id, int maximum) { set(m_maxima, id, maximum); }
    int maximum(ControlId id, int fallback = 0) const { return m_maxima.value(id, fallback); }
    bool hasMaximum(ControlId id) const { return m_maxima.contains(id); }

    void setToolTip(ControlId id, const QString& tip) { set(m_toolTips, id, tip); }
    QString toolTip(ControlId id) const { return m_toolTips.value(id); }
    bool hasToolTip(ControlId id) const { return m_toolTips.contains(id); }

    // Called with the control's id after every change.
    void setOnChange(std::function<void(ControlId)> onChange) { m_onChange = std::move(onChange); }

private:
    template <typename T>
    void set(QHash<ControlId, T>& hash, ControlId id, const T& value) {
        hash.insert(id, value);
        if (m_onChange)
            m_onChange(id);
    }

    QHash<ControlId, QString> m_captions;
    QHash<ControlId, bool> m_checked;
    QHash<ControlId, bool> m_visible;
    QHash<ControlId, bool> m_enabled;
    QHash<ControlId, int> m_values;
    QHash<ControlId, int> m_maxima;
    QHash<ControlId, QString> m_toolTips;
    std::function<void(ControlId)> m_onChange;
};

}  // namespace spectrograph::display
