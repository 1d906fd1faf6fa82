/*
 * Feeds short horizon texts to readHorizonFile and checks the altitude table it returns, indexed
 * by whole degree of azimuth, along with its fault codes and messages.
 */
#include "dorvane/skyviews/horizon_file.h"

#include <gtest/gtest.h>

namespace dorvane::skyviews {
namespace {

TEST(HorizonFile, InterpolatesBetweenPointsAroundTheCircle) {
    // From 270 round to 90 the line passes through 0: azimuth 45 lies 135 of the 180 degrees
    // along, so it gets 30 - 20 * 135 / 180 = 15.
    const HorizonRead two = readHorizonFile("# my garden\r\n90 10\r\n270 30\r\n");
    ASSERT_EQ(two.fault, HorizonFault::None);
    struct Case {
        int azimuth;
        double altitude;
    } cases[] = {{0, 20}, {45, 15}, {90, 10}, {180, 20}, {270, 30}, {315, 25}, {359, 30 - 89 * 20.0 / 180}};
    for (const Case& c : cases)
        EXPECT_NEAR(two.table[static_cast<std::size_t>(c.azimuth)], c.altitude, 1e-9) << c.azimuth;

    // One point at azimuth 0 is enough because it also serves as 360 and closes the circle; the
    // lone point at 100 further down is refused.
    const HorizonRead flat = readHorizonFile("0 10\r\n");
    for (std::size_t az = 0; az < 360; ++az)
        EXPECT_NEAR(flat.table[az], 10.0, 1e-9) << az;
}

TEST(HorizonFile, IgnoresLinesThatAreNotPoints) {
    // Each of these would raise entry 180 if it were read as a point.
    const HorizonRead read =
        readHorizonFile("0 5\r\n180,10\r\n180 95\r\n180 20 #\r\n360 40\r\n-5 40\r\n45.7 8\r\n");
    ASSERT_EQ(read.fault, HorizonFault::None);
    // The azimuth's fraction is dropped: 45.7 sets entry 45, where rounding to 46 would leave this
    // entry near 7.93.
    EXPECT_NEAR(read.table[45], 8.0, 1e-9);
    // On the line from (45, 8) round to (360, 5).
    EXPECT_NEAR(read.table[180], 8.0 - 3.0 * (180 - 45) / 315.0, 1e-9);
}

TEST(HorizonFile, RefusesTooFewPointsAndEmptyFiles) {
    const HorizonRead one = readHorizonFile("100 12\r\n");
    EXPECT_EQ(one.fault, HorizonFault::NotEnoughPoints);
    EXPECT_EQ(horizonFaultMessage(one),
              QStringLiteral("There were not enough legitimate values in the horizon file."));
    const HorizonRead empty = readHorizonFile("");
    EXPECT_EQ(empty.fault, HorizonFault::ReadError);
    EXPECT_TRUE(horizonFaultMessage(empty).startsWith(QStringLiteral("Error Loading Horizon File:\r\n")));
    // A text holding just a remark can be read but has no points, so it gets a different fault
    // from the empty text above.
    EXPECT_EQ(readHorizonFile("# nothing\r\n").fault, HorizonFault::NotEnoughPoints);
}

}  // namespace
}  // namespace dorvane::skyviews
