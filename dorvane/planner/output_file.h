#pragma once
// Whole-file writes of the planner's outputs (reports, alt/az tables): the new file replaces the
// old one complete or not at all, the system's reason returned on failure.

#include "common/result.h"
#include "platform/files/atomic_file.h"

#include <QByteArray>
#include <QString>

namespace dorvane::planner {

common::Status writeOutputFile(const QString& path, const QByteArray& bytes,
                               const platform::AtomicFile::FaultAt& faults = {});

}  // namespace dorvane::planner
