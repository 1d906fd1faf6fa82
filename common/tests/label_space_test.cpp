#include "common/label_space.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(LabelSpace, KeepsWholeBoxesClearOfEachOther) {
    LabelSpace room(QRectF(0, 0, 100, 50));
    const struct {
        QRectF box;
        bool kept;
    } steps[] = {
        {QRectF(10, 10, 20, 10), true},  {QRectF(25, 15, 20, 10), false},  // over the first
        {QRectF(30, 10, 20, 10), true},                                    // touching the first's edge only
        {QRectF(-1, 30, 10, 10), false},                                   // would be cut at the left
        {QRectF(90, 30, 11, 10), false},                                   // would be cut at the right
        {QRectF(0, 40, 100, 10), true},                                    // exactly the area's foot
        {QRectF(0, 41, 10, 10), false},
    };
    for (const auto& s : steps)
        EXPECT_EQ(room.take(s.box), s.kept) << s.box.x() << "," << s.box.y();
    EXPECT_EQ(room.taken().size(), 3u);
    // A reserved box is kept clear of even outside the area.
    room.reserve(QRectF(60, -5, 30, 20));
    EXPECT_FALSE(room.take(QRectF(70, 12, 5, 5)));
    EXPECT_TRUE(room.take(QRectF(70, 15, 5, 5)));
}

// A text beside a point goes below-right of it where it fits, else to the other corners in turn.
TEST(LabelSpace, TextBesideAPointTakesTheFirstCornerThatFits) {
    LabelSpace room(QRectF(0, 0, 100, 50));
    const QSizeF size(20, 10);
    EXPECT_EQ(room.takeBeside({10, 10}, size), QRectF(10, 10, 20, 10));
    EXPECT_EQ(room.takeBeside({10, 45}, size), QRectF(10, 35, 20, 10));  // cut at the foot: above
    EXPECT_EQ(room.takeBeside({95, 5}, size), QRectF(75, 5, 20, 10));    // cut at the right: left
    EXPECT_EQ(room.takeBeside({95, 45}, size), QRectF(75, 35, 20, 10));  // the corner: above-left
    room.reserve(QRectF(50, 25, 20, 10));
    EXPECT_EQ(room.takeBeside({50, 20}, size), QRectF(50, 10, 20, 10));  // another text below: above
    EXPECT_FALSE(room.takeBeside({20, 15}, size).has_value());           // crowded on every side
    EXPECT_EQ(room.taken().size(), 6u);

    // A crowded place is passed over while another fits, and taken when none does.
    LabelSpace open(QRectF(0, 0, 100, 50));
    const auto belowCrowded = [](const QRectF& box) { return box.top() >= 20; };
    EXPECT_EQ(open.takeBeside({40, 20}, size, belowCrowded), QRectF(40, 10, 20, 10));
    EXPECT_EQ(open.takeBeside({40, 30}, size, [](const QRectF&) { return true; }), QRectF(40, 30, 20, 10));
}

}  // namespace
}  // namespace common
