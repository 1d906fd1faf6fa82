#pragma once
// Keystrokes to the focused window, and the desktop's top-level windows found by title and
// brought to the front. Without a window system every key and window operation fails with
// its reason, and no window is found.

#include "common/result.h"
#include "common/window_search.h"

#include <QString>
#include <QVector>

#include <memory>

namespace platform {

struct KeyStroke {
    enum Modifier { Shift = 1, Control = 2, Alt = 4 };
    // A printable character (its code) or a special key's name ("ENTER", "F5", "LEFT").
    char32_t character = 0;
    QString special;
    int modifiers = 0;
    friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// Error numbers of the desktop's failures.
inline constexpr int kDesktopNoSuchKey = 5;     // a key the keyboard cannot type, or no such window
inline constexpr int kDesktopNoDisplay = 8100;  // no window system to reach

class Desktop : public common::WindowTitleSource {
public:
    // Presses and releases each key in order, its modifiers held down around it. waitProcessed:
    // returns only once the window system has handled them. Nothing more is sent after a key
    // that cannot be typed.
    virtual common::Status pressKeys(const QVector<KeyStroke>& keys, bool waitProcessed) = 0;
    // Brings the first top-level window whose title holds the text (case-sensitive) to the
    // front and gives it the keyboard.
    virtual common::Status activateWindow(const QString& titlePart) = 0;
};

}  // namespace platform
