#pragma once
// The send-keys notation: plain characters; "~" for Enter; {NAME} or {NAME n} for special keys
// and for the signs + ^ % ~ ( ) { } themselves; "+", "^" and "%" hold Shift, Ctrl and Alt for
// the next key or for a group in parentheses.

#include "common/result.h"

#include <QString>
#include <QVector>

namespace dorvane::automation {

struct KeyStroke {
    enum Modifier { Shift = 1, Control = 2, Alt = 4 };
    // A printable character (its code) or a special key's name ("ENTER", "F5", "LEFT").
    char32_t character = 0;
    QString special;
    int modifiers = 0;
    friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// Fails (error number 5) on an unknown key name, an unmatched brace or parenthesis, or a
// repeat count above 1000.
common::Result<QVector<KeyStroke>> parseSendKeys(const QString& keys);

}  // namespace dorvane::automation
