#pragma once
// The variables a script argument may name (JUPAZ, GMTTIME, ACTIVEMODE...), replaced by the
// planner's values of the moment. A value is asked of the host only when its name is present.

#include "dorvane/automation/script_services.h"
#include "dorvane/engine/gmt_clock.h"

#include <QString>

namespace dorvane::automation {

// Degrees are whole numbers, three digits wide with leading zeros when asked for.
QString replaceScriptVariables(QString text, ScriptHost& host, engine::GmtClock& gmt, bool leadingZeros);

}  // namespace dorvane::automation
