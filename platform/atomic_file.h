#pragma once
// Whole-file writes: the bytes go to a temporary file beside the target, every step is checked,
// the data is synced and only then renamed over the target. On any failure the old file stays
// and the temporary one is removed.

#include "common/result.h"

#include <QByteArray>
#include <QString>

namespace platform {

// On failure the error's code is the errno of the step that failed and its text the system's
// description of it.
common::Status writeFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace platform
