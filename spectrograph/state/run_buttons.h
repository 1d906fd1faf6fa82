#pragma once
// The run buttons of the main window: Start/Stop (cmdStart) and the live-save toggle (cmdXsave).
// Run control, start-up, the data files and the network modes set them here; the form shows each
// change.

#include <QString>

#include <functional>
#include <utility>

namespace spectrograph::state {

struct RunButtonsView {
    QString startCaption = QStringLiteral("&Start");
    bool startEnabled = true;
    bool startVisible = true;
    QString saveCaption = QStringLiteral("&Start Saving");
    bool saveVisible = false;

    bool operator==(const RunButtonsView&) const = default;
};

class RunButtons {
public:
    const RunButtonsView& view() const { return m_view; }

    void setStartCaption(const QString& caption) { change(&RunButtonsView::startCaption, caption); }
    void setStartEnabled(bool enabled) { change(&RunButtonsView::startEnabled, enabled); }
    void setStartVisible(bool visible) { change(&RunButtonsView::startVisible, visible); }
    void setSaveCaption(const QString& caption) { change(&RunButtonsView::saveCaption, caption); }
    void setSaveVisible(bool visible) { change(&RunButtonsView::saveVisible, visible); }

    // Called with every changed view; one listener, the form's binding.
    void setListener(std::function<void(const RunButtonsView&)> listener) {
        m_listener = std::move(listener);
    }

private:
    template <typename T>
    void change(T RunButtonsView::*member, const T& value) {
        if (m_view.*member == value)
            return;
        m_view.*member = value;
        if (m_listener)
            m_listener(m_view);
    }

    RunButtonsView m_view;
    std::function<void(const RunButtonsView&)> m_listener;
};

}  // namespace spectrograph::state
