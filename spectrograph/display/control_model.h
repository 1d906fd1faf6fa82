#pragma once
// The state of the display's controls on the main window, by object name: captions, checks,
// visibility, enabled state, integer values (slider positions, "Slider1:max" for a maximum).
// Logic writes it; the forms mirror it into widgets and tests read it.

#include <QHash>
#include <QString>

#include <functional>

namespace spectrograph::display {

class ControlModel {
public:
    void setCaption(const QString& name, const QString& text) { set(m_captions, name, text); }
    QString caption(const QString& name) const { return m_captions.value(name); }
    bool hasCaption(const QString& name) const { return m_captions.contains(name); }

    void setChecked(const QString& name, bool on) { set(m_checked, name, on); }
    bool isChecked(const QString& name) const { return m_checked.value(name, false); }
    bool hasChecked(const QString& name) const { return m_checked.contains(name); }

    void setVisible(const QString& name, bool on) { set(m_visible, name, on); }
    bool isVisible(const QString& name) const { return m_visible.value(name, true); }
    bool hasVisible(const QString& name) const { return m_visible.contains(name); }

    void setEnabled(const QString& name, bool on) { set(m_enabled, name, on); }
    bool isEnabled(const QString& name) const { return m_enabled.value(name, true); }
    bool hasEnabled(const QString& name) const { return m_enabled.contains(name); }

    void setValue(const QString& name, int value) { set(m_values, name, value); }
    int value(const QString& name, int fallback = 0) const { return m_values.value(name, fallback); }
    bool hasValue(const QString& name) const { return m_values.contains(name); }

    // The status line LBLCS.
    void setStatus(const QString& text) { setCaption(QStringLiteral("LBLCS"), text); }
    QString status() const { return caption(QStringLiteral("LBLCS")); }

    // Called with the control's name after every change.
    void setOnChange(std::function<void(const QString&)> onChange) { m_onChange = std::move(onChange); }

private:
    template <typename T>
    void set(QHash<QString, T>& hash, const QString& name, const T& value) {
        hash.insert(name, value);
        if (m_onChange)
            m_onChange(name);
    }

    QHash<QString, QString> m_captions;
    QHash<QString, bool> m_checked;
    QHash<QString, bool> m_visible;
    QHash<QString, bool> m_enabled;
    QHash<QString, int> m_values;
    std::function<void(const QString&)> m_onChange;
};

}  // namespace spectrograph::display
