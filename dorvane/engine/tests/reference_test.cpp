// The engine against independent references: ERFA for sidereal time and the IAU System III
// rotation model, and a PyEphem fixture for Io's phase. The planner's model is coarse by
// design; these tests record how close it is and catch a broken term.

#include "dorvane/engine/ephemeris.h"
#include "dorvane/engine/tests/erfa_reference.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace dorvane::engine {
namespace {

// Moments from 1995 to 2035, stepping through the times of day.
std::vector<double> sampleMoments(double stepDays) {
    std::vector<double> out;
    for (double t = dateValueFrom(1995, 1, 1); t < dateValueFrom(2035, 12, 31); t += stepDays) {
        // Whole seconds, as the planner's moments are.
        out.push_back(std::round(t * 86400.0) / 86400.0);
    }
    return out;
}

using reference::wrap180;

TEST(ReferenceErfa, SiderealTimeWithinFiftyMillisecondsOfGmst82) {
    double worstSeconds = 0.0;
    for (double t : sampleMoments(3.0137)) {
        const float lst = siderealTimeFor(t, 0.0f).lst;
        const double diffSeconds = std::fabs(wrap180((lst - reference::gmstHours(t)) * 15.0)) / 15.0 * 3600.0;
        worstSeconds = std::max(worstSeconds, diffSeconds);
    }
    RecordProperty("worst_seconds", QByteArray::number(worstSeconds, 'f', 4).constData());
    EXPECT_LT(worstSeconds, reference::kSiderealSeconds);
}

TEST(ReferenceErfa, CmlIsASteadyOffsetFromTheIauRotationModel) {
    // The planner counts rotation in UT (about 64 to 69 s behind dynamical time here, about
    // 0.68 degrees of rotation) and uses its own epoch constant.
    std::vector<double> diffs;
    for (double t : sampleMoments(3.7137))
        diffs.push_back(wrap180(cmlSystemIII(t) - reference::cmlSystemIII(t)));
    double mean = 0.0;
    for (double d : diffs)
        mean += d;
    mean /= static_cast<double>(diffs.size());
    double spread = 0.0;
    for (double d : diffs)
        spread = std::max(spread, std::fabs(d - mean));
    RecordProperty("mean_offset_degrees", QByteArray::number(mean, 'f', 3).constData());
    RecordProperty("spread_degrees", QByteArray::number(spread, 'f', 3).constData());
    EXPECT_NEAR(mean, reference::kCmlOffsetDegrees, 0.05);
    EXPECT_LT(spread, 0.15) << "mean offset " << mean;
}

// Jupiter's two-body position uses elements fixed near 1900 and no precession: it is coarse by
// design. This records how coarse, against ERFA's Earth and Jupiter in the J2000 frame. The Sun is
// its place of date (held to its apparent place elsewhere), so here it differs from its J2000
// place by the precession since 2000.
TEST(ReferenceErfa, SunAndJupiterPositionsKeepTheirKnownAccuracy) {
    double worstSun = 0.0, worstJupiter = 0.0, worstDistance = 0.0;
    for (double t : sampleMoments(5.137)) {
        const reference::SunJupiterPlaces r = reference::sunJupiterPlaces(t);
        const SunJupiter p = sunJupiterPositions(t - 2.5);
        worstSun = std::max(
            worstSun, angularSeparation(p.sun.raHours, p.sun.decDegrees, r.sun.raHours, r.sun.decDegrees));
        worstJupiter = std::max(worstJupiter, angularSeparation(p.jupiter.raHours, p.jupiter.decDegrees,
                                                                r.jupiter.raHours, r.jupiter.decDegrees));
        worstDistance = std::max(worstDistance, std::fabs(p.jupiter.distanceAu - r.jupiter.distanceAu));
    }
    RecordProperty("sun_worst_degrees", QByteArray::number(worstSun, 'f', 3).constData());
    RecordProperty("jupiter_worst_degrees", QByteArray::number(worstJupiter, 'f', 3).constData());
    RecordProperty("jupiter_distance_worst_au", QByteArray::number(worstDistance, 'f', 3).constData());
    EXPECT_LT(worstSun, reference::kSunDegrees);
    EXPECT_LT(worstJupiter, reference::kJupiterDegrees);
    EXPECT_LT(worstDistance, 0.05);
}

TEST(ReferenceIoPhase, WithinHalfADegreeOfTheEphemFixture) {
    QFile file(QStringLiteral(DORVANE_ENGINE_TEST_DATA "/io_phase_reference.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int rows = 0;
    double worst = 0.0;
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().trimmed().split(',');
        if (fields.size() != 2)
            continue;
        const double moment = fields[0].toDouble();
        const double expected = fields[1].toDouble();
        const double days1900 = moment - 2.5;
        const double diff = std::fabs(wrap180(ioPhaseFor(days1900) - expected));
        worst = std::max(worst, diff);
        EXPECT_LT(diff, 0.5) << "date value " << moment;
        // The table itself against Io's mean longitude and ERFA's Jupiter (erfa_reference.h).
        EXPECT_LT(std::fabs(wrap180(expected - reference::ioPhase(moment))), 2.0) << "date value " << moment;
        ++rows;
    }
    EXPECT_GT(rows, 300);
    RecordProperty("worst_degrees", QByteArray::number(worst, 'f', 3).constData());
}

}  // namespace
}  // namespace dorvane::engine
