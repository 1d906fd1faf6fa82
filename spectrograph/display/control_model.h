#pragma once
// The one home of the main window's control state, by control id: captions, checks, visibility,
// enabled state, integer values (slider positions), slider maxima, tooltips and label
// backgrounds. Logic writes and reads it; the window mirrors it into its widgets and gives back
// what the user changes there. A state never given leaves the window's own start state.

#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "spectrograph/state/control_registry.h"
#include "spectrograph/state/control_state.h"

namespace spectrograph::display {

// The kinds of state the model keeps for a control.
enum class ControlField : std::uint8_t {
    Caption,
    Checked,
    Visible,
    Enabled,
    Value,
    Maximum,
    ToolTip,
    Background
};

class ControlModel final : public state::ControlState {
public:
    // The frequency boxes start at the design's band, 20 to 30 MHz (RunState's LowF and HiF).
    ControlModel() {
        m_captions.insert(ControlId::txtLowF, QStringLiteral("20"));
        m_captions.insert(ControlId::txtHiF, QStringLiteral("30"));
    }

    void setCaption(ControlId id, const QString& text) override {
        set(m_captions, id, text, ControlField::Caption);
    }
    QString caption(ControlId id) const { return m_captions.value(id); }
    bool hasCaption(ControlId id) const { return m_captions.contains(id); }

    void setChecked(ControlId id, bool on) override { set(m_checked, id, on, ControlField::Checked); }
    bool isChecked(ControlId id) const { return m_checked.value(id, false); }
    bool hasChecked(ControlId id) const { return m_checked.contains(id); }

    void setVisible(ControlId id, bool on) override { set(m_visible, id, on, ControlField::Visible); }
    bool isVisible(ControlId id) const { return m_visible.value(id, true); }
    bool hasVisible(ControlId id) const { return m_visible.contains(id); }

    void setEnabled(ControlId id, bool on) override { set(m_enabled, id, on, ControlField::Enabled); }
    bool isEnabled(ControlId id) const { return m_enabled.value(id, true); }
    bool hasEnabled(ControlId id) const { return m_enabled.contains(id); }

    void setValue(ControlId id, int value) override { set(m_values, id, value, ControlField::Value); }
    int value(ControlId id, int fallback = 0) const { return m_values.value(id, fallback); }
    bool hasValue(ControlId id) const { return m_values.contains(id); }

    void setMaximum(ControlId id, int maximum) override { set(m_maxima, id, maximum, ControlField::Maximum); }
    int maximum(ControlId id, int fallback = 0) const { return m_maxima.value(id, fallback); }
    bool hasMaximum(ControlId id) const { return m_maxima.contains(id); }

    void setToolTip(ControlId id, const QString& tip) override {
        set(m_toolTips, id, tip, ControlField::ToolTip);
    }
    QString toolTip(ControlId id) const { return m_toolTips.value(id); }
    bool hasToolTip(ControlId id) const { return m_toolTips.contains(id); }

    // std::nullopt: the window's own background.
    void setBackground(ControlId id, std::optional<std::uint32_t> rgb) override {
        set(m_backgrounds, id, rgb, ControlField::Background);
    }
    std::optional<std::uint32_t> background(ControlId id) const { return m_backgrounds.value(id); }
    bool hasBackground(ControlId id) const { return m_backgrounds.contains(id); }

    // Every state given so far, control by control in the registry's order.
    QList<std::pair<ControlId, ControlField>> knownStates() const {
        QList<std::pair<ControlId, ControlField>> known;
        auto add = [&known](const auto& hash, ControlField field) {
            for (auto it = hash.cbegin(); it != hash.cend(); ++it)
                known.append({it.key(), field});
        };
        add(m_captions, ControlField::Caption);
        add(m_checked, ControlField::Checked);
        add(m_visible, ControlField::Visible);
        add(m_enabled, ControlField::Enabled);
        add(m_maxima, ControlField::Maximum);
        add(m_values, ControlField::Value);
        add(m_toolTips, ControlField::ToolTip);
        add(m_backgrounds, ControlField::Background);
        std::stable_sort(known.begin(), known.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        return known;
    }

    // Called after every state set, with the control and the kind of state.
    void setOnChange(std::function<void(ControlId, ControlField)> onChange) {
        m_onChange = std::move(onChange);
    }

private:
    template <typename T>
    void set(QHash<ControlId, T>& hash, ControlId id, const T& value, ControlField field) {
        hash.insert(id, value);
        if (m_onChange)
            m_onChange(id, field);
    }

    QHash<ControlId, QString> m_captions;
    QHash<ControlId, bool> m_checked;
    QHash<ControlId, bool> m_visible;
    QHash<ControlId, bool> m_enabled;
    QHash<ControlId, int> m_values;
    QHash<ControlId, int> m_maxima;
    QHash<ControlId, QString> m_toolTips;
    QHash<ControlId, std::optional<std::uint32_t>> m_backgrounds;
    std::function<void(ControlId, ControlField)> m_onChange;
};

}  // namespace spectrograph::display
