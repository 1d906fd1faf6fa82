#pragma once
// The script that starts rtl_tcp with the window's rate, gain and frequency.

#include <QString>

#include "common/result.h"

namespace ondrel {

inline const char* const kStartScriptName = "start_rtl_tcp.sh";

// The script text (LF line ends, as the shell needs them). rtl_tcp's -g takes the gain in dB;
// an empty gainDbText leaves it out, so rtl_tcp uses its automatic gain.
QString startScriptText(double sampleRateHz, const QString& gainDbText, double frequencyHz);
// Replaces folder/start_rtl_tcp.sh whole and makes it executable by its owner.
common::Result<QString> writeStartScript(const QString& folder, const QString& text);

}  // namespace ondrel
