#pragma once
// Whole-file writes of the planner's outputs (reports, alt/az tables): every step checked, the
// system's reason returned on failure.

#include "common/result.h"

#include <QByteArray>
#include <QString>

namespace dorvane::planner {

common::Status writeOutputFile(const QString& path, const QByteArray& bytes);

}  // namespace dorvane::planner
