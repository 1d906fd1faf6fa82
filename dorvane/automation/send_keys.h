#pragma once
// The send-keys notation: plain characters; "~" for Enter; {NAME} or {NAME n} for special keys
// and for the signs + ^ % ~ ( ) { } themselves; "+", "^" and "%" hold Shift, Ctrl and Alt for
// the next key or for a group in parentheses.

#include "common/result.h"
#include "platform/desktop.h"

#include <QString>
#include <QVector>

namespace dorvane::automation {

using platform::KeyStroke;

// Fails (error number 5) on an unknown key name, an unmatched brace or parenthesis, or a
// repeat count above 1000.
common::Result<QVector<KeyStroke>> parseSendKeys(const QString& keys);

}  // namespace dorvane::automation
