#pragma once
// The Jupiter information service's texts: requests from the client ("J", "P" + date value)
// and the info block of "Key = value" lines.

#include "dorvane/engine/moment_values.h"
#include "dorvane/planner/planner_settings.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <optional>

namespace dorvane::planner {

// Requests are short; more than this without a complete request is taken as it stands.
inline constexpr qsizetype kMaxRequestBytes = 64;

struct JisRequest {
    bool sendBlock = false;        // the text held "J"
    std::optional<double> moment;  // a "P" with an accepted date value (GMT)
    bool rejectedMoment = false;   // a "P" whose date value lies outside the accepted years
    double rejectedValue = 0.0;
};

// Takes what the buffer holds as one request and empties it. When the buffer ends inside the
// number of a "P" (more digits may follow) and flush is false, nothing is taken and nullopt is
// returned: the caller waits for more bytes or flushes after a short time.
std::optional<JisRequest> takeJisRequest(QByteArray& buffer, bool flush);

// "P" date values are accepted over the years the planner's own date entry takes: from
// 1900-01-01 up to the end of 3000.
bool isAcceptedMoment(double dateValue);

// The block for the groups whose flags are set, each line ended by CR LF (8-bit text), from the
// values of the moment the planner shows.
QByteArray buildInfoBlock(const JisSettings& flags, const engine::MomentValues& moment,
                          QChar decimalSeparator = u'.');

}  // namespace dorvane::planner
