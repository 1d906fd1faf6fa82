#pragma once
// Hands every event of a watched object to an action, which sees it before the object does; the
// event then goes on as usual. The hook is a child of the watched object and goes with it.

#include <QEvent>
#include <QObject>

#include <functional>
#include <utility>

namespace spectrograph::display {

class EventHook : public QObject {
public:
    EventHook(QObject* watched, std::function<void(QEvent*)> action)
        : QObject(watched), m_action(std::move(action)) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        m_action(event);
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QEvent*)> m_action;
};

}  // namespace spectrograph::display
