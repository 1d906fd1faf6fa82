#pragma once
// A desktop of named windows that records every key press and activation in order, with the
// window that had the keyboard when keys were pressed.

#include "platform/desktop.h"

#include <QList>
#include <QStringList>

#include <set>

namespace platform::fakes {

class RecordingDesktop : public Desktop {
public:
    struct Call {
        enum Kind { Keys, Activate } kind = Keys;
        QString window;  // the window activated, or the one that had the keyboard
        QVector<KeyStroke> keys;
        bool waitProcessed = false;
        friend bool operator==(const Call&, const Call&) = default;
    };

    QStringList windows;           // titles of the top-level windows, in stacking order
    std::set<char32_t> untypable;  // characters the keyboard has no key for
    bool noDisplay = false;        // every key and window operation fails, no window is found

    QStringList topLevelTitles() const override { return noDisplay ? QStringList() : windows; }

    common::Status pressKeys(const QVector<KeyStroke>& keys, bool waitProcessed) override {
        if (noDisplay)
            return common::Status::failure(QStringLiteral("No display"), kDesktopNoDisplay);
        QVector<KeyStroke> typed;
        for (const KeyStroke& k : keys) {
            if (k.special.isEmpty() && untypable.count(k.character)) {
                record({Call::Keys, m_focused, typed, waitProcessed});
                return common::Status::failure(QStringLiteral("No key for a character"), kDesktopNoSuchKey);
            }
            typed.append(k);
        }
        record({Call::Keys, m_focused, typed, waitProcessed});
        return {};
    }

    common::Status activateWindow(const QString& titlePart) override {
        if (noDisplay)
            return common::Status::failure(QStringLiteral("No display"), kDesktopNoDisplay);
        for (const QString& title : windows)
            if (title.contains(titlePart, Qt::CaseSensitive)) {
                m_focused = title;
                record({Call::Activate, title, {}, false});
                return {};
            }
        return common::Status::failure(
            QStringLiteral("No window titled ") + titlePart + QStringLiteral(" to activate"),
            kDesktopNoSuchKey);
    }

    const QList<Call>& calls() const { return m_calls; }
    const QString& focused() const { return m_focused; }

private:
    void record(const Call& call) { m_calls.append(call); }

    QList<Call> m_calls;
    QString m_focused;
};

}  // namespace platform::fakes
