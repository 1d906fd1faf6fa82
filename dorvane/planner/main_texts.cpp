/*
 * Turns moments and settings into the main window's texts, and box entries back into dates and
 * times. The functions keep no state of their own, so callers pass in everything, today's date
 * included. Entries are corrected rather than refused: the boxes come back as corrected, beside
 * the value read from them. In rise and set hours, -1.0 means that there is no time to show.
 */
#include "dorvane/planner/main_texts.h"

#include "common/date_value.h"
#include "common/lat_lng.h"
#include "common/number_text.h"
#include "common/text_1252.h"
#include "dorvane/engine/mode_activity.h"
#include "dorvane/engine/text_helpers.h"

#include <cmath>

namespace dorvane::planner {

// The place of a name here is the index positionLabels writes its text to, so the two must be
// changed together.
const std::array<const char*, kPositionLabelCount> kPositionLabelNames = {
    "LbLSunRise", "LbLSunSet", "LbLJupRise", "LbLJupSet", "LBLJupHA", "LBLSunHA",  "LbLJupRA",  "LbLJupDec",
    "LBlCMIII",   "LbLSGC",    "LBLJupAlt",  "LBLJupAz",  "LbLSunRA", "LbLSunDec", "LBLSunAlt", "LBLSunAz"};

// For 6.2578125 the hour is 6, the rest gives 15.46875 minutes, cut to 15, and what then remains
// gives 28.125 seconds, cut to 28: " LMST: 06:15:28".
QString lmstCaption(double x) {
    const int h = static_cast<int>(x);
    const int m = static_cast<int>((x - h) * 60.0);
    const int s = static_cast<int>((x - h - m / 60.0) * 3600.0);
    // The remainder of a negative number is negative in C++, so a day is added before the second
    // one. For -0.5 the total is -1800, which becomes 84600 and shows 23:30:00; 24.0 shows
    // 00:00:00.
    const int total = ((h * 3600 + m * 60 + s) % 86400 + 86400) % 86400;
    return QStringLiteral(" LMST: %1:%2:%3")
        .arg(total / 3600, 2, 10, QLatin1Char('0'))
        .arg(total / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(total % 60, 2, 10, QLatin1Char('0'));
}

namespace {

// Shifts GMT hours to the observer's zone and back into the day. The marker -1.0 must pass
// unshifted for timeText to leave the label blank. A real time cannot turn into the marker: 4.0 at
// zone -5 gives -1.0, which is raised to 23.0. One step of 24 is enough while the sum lies between
// -24 and 48.
double localHours(double gmtHours, const DisplayInputs& in) {
    if (in.useGMT || gmtHours == -1.0)
        return gmtHours;
    double t = gmtHours + in.observerTZ;
    if (t < 0.0)
        t += 24.0;
    if (t > 24.0)
        t -= 24.0;
    return t;
}

QString timeText(double hours) {
    return hours == -1.0 ? QString() : engine::DegreesToDDMM(hours);
}

// With lst 1 and ra 20 the difference is -19, which becomes 5.
double hourAngle(double lst, double ra) {
    double h = lst - ra;
    if (h < -12.0)
        h += 24.0;
    return h;
}

}  // namespace

PositionLabels positionLabels(const engine::MomentValues& m, const DisplayInputs& in) {
    PositionLabels out;
    const engine::BodyPlace& sun = m.sun;
    const engine::BodyPlace& jup = m.jupiter;
    const double lst = m.lstHours;
    const QChar sep = in.decimalSeparator;
    out[0] = QStringLiteral("Rise: ") + timeText(localHours(sun.riseHours, in));
    out[1] = QStringLiteral("Set: ") + timeText(localHours(sun.setHours, in));
    out[2] = QStringLiteral("Rise: ") + timeText(localHours(jup.riseHours, in));
    out[3] = QStringLiteral("Set: ") + timeText(localHours(jup.setHours, in));
    out[4] = QStringLiteral("HA: ") + engine::DegreesToDDMM(hourAngle(lst, jup.raHours));
    out[5] = QStringLiteral("HA: ") + engine::DegreesToDDMM(hourAngle(lst, sun.raHours));
    // Real time shows the texts already prepared in the moment, while fixed time formats the
    // numbers. There raHours goes through DegreesToDDMM and decDegrees through HoursToHHMM, so the
    // helper names do not tell the unit of their argument.
    if (in.realTime) {
        out[6] = QStringLiteral("RA: ") + jup.raText;
        out[7] = QStringLiteral("DEC: ") + jup.decText;
        out[8] = QStringLiteral("CML: ") + common::strTextSingle(m.cmlIII);
        out[9] = QStringLiteral("Io Phase: ") + common::formatNumber(m.ioPhase, u"000.00", sep);
        out[12] = QStringLiteral("RA: ") + sun.raText;
        out[13] = QStringLiteral("DEC: ") + sun.decText;
    } else {
        out[6] = QStringLiteral("RA: ") + engine::DegreesToDDMM(jup.raHours);
        out[7] = QStringLiteral("DEC: ") + engine::HoursToHHMM(jup.decDegrees);
        out[8] = QStringLiteral("CMIII: ") + common::strTextSingle(m.cmlIII);
        out[9] = QStringLiteral("Io SGC: ") + common::formatNumber(m.ioPhase, u"000.00", sep);
        out[12] = QStringLiteral("RA: ") + engine::DegreesToDDMM(sun.raHours);
        out[13] = QStringLiteral("DEC: ") + engine::HoursToHHMM(sun.decDegrees);
    }
    out[10] = QStringLiteral("ALT: ") + common::formatNumber(jup.altitudeDegrees, u"00.0", sep);
    out[11] = QStringLiteral("AZ: ") + common::formatNumber(jup.azimuthDegrees, u"000.0", sep);
    out[14] = QStringLiteral("ALT: ") + common::formatNumber(sun.altitudeDegrees, u"00.0", sep);
    out[15] = QStringLiteral("AZ: ") + common::formatNumber(sun.azimuthDegrees, u"000.0", sep);
    return out;
}

// The longitude counts westward through 360 degrees, so 270 is shown as 90 degrees with " E". Any
// letter other than "W" selects the eastern form.
QString observerLabel(double latitude, double longitudeWest, const QString& displayWest) {
    const QString lng = displayWest == QLatin1String("W")
                            ? common::LngToDMS(longitudeWest) + QStringLiteral(" W")
                            : common::LngToDMS(360.0 - longitudeWest) + QStringLiteral(" E");
    return QStringLiteral("Lat : ") + common::LatToDMS(latitude) + QLatin1Char('\n') +
           QStringLiteral("Long: ") + lng;
}

bool CheckForActivity(const engine::ModeMinuteFlags& dayActivity, const engine::ModeTable& modes,
                      int minuteOfDay, QString& names) {
    bool found = false;
    if (minuteOfDay < 0 || minuteOfDay > engine::kMinutesPerDay)
        return false;
    // Keeps a bad count from indexing past the end of the name table.
    const int count = std::clamp(modes.ModeCount, 0, engine::kMaxModes);
    for (int i = 1; i <= count; ++i) {
        // The flags count modes from 1, the names from 0. Names are appended to what the caller's
        // string already holds, so it should start empty.
        if (dayActivity.at(i, minuteOfDay) == 1) {
            found = true;
            names += QStringLiteral("   ") +
                     common::fromWindows1252(modes.ModeNames[static_cast<std::size_t>(i - 1)]);
        }
    }
    return found;
}

TimeFromBoxes GetTimeFromBox(const TimeBoxes& in) {
    TimeFromBoxes out{in, 0.0};
    double h = common::val(in.txtH);
    double n = common::val(in.txtN);
    double s = common::val(in.txtS);
    if (h < 0) {
        h = 0;
        out.boxes.txtH = QStringLiteral("00");
    }
    if (n < 0) {
        n = 0;
        out.boxes.txtN = QStringLiteral("00");
    }
    if (s < 0) {
        s = 0;
        out.boxes.txtS = QStringLiteral("00");
    }
    if (h > 23) {
        h = 23;
        out.boxes.txtH = QStringLiteral("23");
    }
    if (n > 59) {
        n = 59;
        out.boxes.txtN = QStringLiteral("59");
    }
    if (s > 59) {
        s = 59;
        out.boxes.txtS = QStringLiteral("59");
    }
    // Rounding comes after the limits, which are whole numbers, so it cannot leave the range.
    // Halves go to the even side: 10.5 counts as 10 and 11.5 as 12, while the box keeps its text.
    out.timeOfDay = common::timeSerial(static_cast<int>(common::roundHalfEven(h)),
                                       static_cast<int>(common::roundHalfEven(n)), common::roundHalfEven(s));
    return out;
}

DateBoxes PutDateInBox(double t) {
    return {common::formatDate(t, u"yyyy"), common::formatDate(t, u"mm"), common::formatDate(t, u"dd")};
}

TimeBoxes PutTimeInBox(double t) {
    return {common::formatDate(t, u"hh"), common::formatDate(t, u"nn"), common::formatDate(t, u"ss")};
}

// Each check reads the boxes as the one before left them. A month of 0 with the year 1850
// therefore gives only the first message, since today's date has by then replaced the year too.
DateFromBoxes GetDateFromBox(const DateBoxes& in, double today) {
    DateFromBoxes out{in, 0.0, {}};
    const auto useToday = [&](const QString& message) {
        out.messages << message;
        out.boxes = PutDateInBox(today);
    };
    if (common::val(out.boxes.txtM) < 1 || common::val(out.boxes.txtD) < 1) {
        useToday(QStringLiteral("Invalid Day or Month - Using Todays Date Instead."));
    }
    const double year = common::val(out.boxes.txtY);
    if (year < 1900 || year > 3000)
        useToday(QStringLiteral("Invalid Year {1900-3000} - Using Todays Date Instead."));
    // Read from the boxes again, not from year, because the check above may have replaced them. A
    // day of 40000 passes the earlier checks but does not fit 16 bits, and ends in the overflow
    // message with today's date.
    const auto y = common::toInt16(common::val(out.boxes.txtY));
    const auto m = common::toInt16(common::val(out.boxes.txtM));
    const auto d = common::toInt16(common::val(out.boxes.txtD));
    if (!y.ok() || !m.ok() || !d.ok()) {
        out.messages << QStringLiteral("Date Error: \nOverflow\nUsing todays date instead.");
        out.boxes = PutDateInBox(today);
        out.date = today;
        return out;
    }
    out.date = common::dateSerial(y.value(), m.value(), d.value());
    return out;
}

// Each entry of order tells which part stands at that place: {1, 2, 0} puts the month first, then
// the day, then the year. Other values return valid as false, by which setDFormat knows to keep
// the earlier order.
DateOrder ShowDateFormat(int dFormat) {
    switch (dFormat) {
        case 0:
            return {QStringLiteral("YYYY  MM  DD"), {0, 1, 2}, true};
        case 1:
            return {QStringLiteral("MM  DD  YYYY"), {1, 2, 0}, true};
        case 2:
            return {QStringLiteral("DD  MM  YYYY"), {2, 1, 0}, true};
        default:
            return {};
    }
}

}  // namespace dorvane::planner
