// The built-in probability table: spot values, the two fixed rows, the shape of the generated
// rows, and the expansion rules for short and broken rows.

#include "dorvane/engine/astro_routines.h"
#include "dorvane/engine/probability_table.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dorvane::engine {
namespace {

class ProbabilityTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_state = new PlannerState;
        ASSERT_TRUE(AstroRoutines(*s_state).LoadProbabilityTable());
    }
    static void TearDownTestSuite() {
        delete s_state;
        s_state = nullptr;
    }
    static const ProbabilityTable& table() { return s_state->probability; }
    static PlannerState* s_state;
};
PlannerState* ProbabilityTest::s_state = nullptr;

TEST_F(ProbabilityTest, SpotValues) {
    struct Case {
        int io, cml;
        double percent;
    };
    const Case cases[] = {{1, 1, 8}, {1, 72, 12}, {1, 244, 20}, {90, 137, 100},
                          {0, 0, 0}, {0, 137, 0}, {90, 0, 0},   {360, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(table().at(c.io, c.cml), c.percent) << c.io << ", " << c.cml;
    for (int i = 0; i <= 360; ++i) {
        EXPECT_EQ(table().at(0, i), 0.0);
        EXPECT_EQ(table().at(i, 0), 0.0);
    }
}

TEST_F(ProbabilityTest, RowNinetyAsGiven) {
    struct Span {
        int from, to;
        double percent;
    };
    const Span spans[] = {
        {1, 59, 8},      {60, 60, 7},    {61, 62, 8},    {66, 72, 12},   {82, 82, 20},   {90, 90, 29},
        {101, 101, 51},  {112, 112, 71}, {117, 117, 80}, {124, 124, 91}, {129, 130, 96}, {133, 135, 99},
        {136, 138, 100}, {139, 140, 99}, {151, 151, 90}, {161, 162, 81}, {171, 171, 71}, {183, 183, 50},
        {192, 192, 30},  {198, 198, 20}, {202, 209, 16}, {213, 221, 12}, {281, 305, 12}, {309, 314, 9},
        {319, 330, 12},  {334, 360, 8},
    };
    for (const Span& s : spans)
        for (int cml = s.from; cml <= s.to; ++cml)
            EXPECT_EQ(table().at(90, cml), s.percent) << cml;
    for (int cml = 244; cml <= 259; ++cml) {
        EXPECT_GE(table().at(90, cml), 20.0) << cml;
        EXPECT_LE(table().at(90, cml), 21.0) << cml;
    }
}

TEST_F(ProbabilityTest, ShapeOfTheGeneratedRows) {
    int hundreds = 0;
    for (int io = 1; io <= 360; ++io) {
        for (int cml = 1; cml <= 360; ++cml) {
            const double v = table().at(io, cml);
            ASSERT_EQ(v, std::floor(v)) << io << ", " << cml;
            ASSERT_GE(v, 3.0) << io << ", " << cml;
            ASSERT_LE(v, 100.0) << io << ", " << cml;
            if (v == 100.0) {
                ++hundreds;
                EXPECT_TRUE(io == 90 || io == 91) << io << ", " << cml;
                EXPECT_GE(cml, 136);
                EXPECT_LE(cml, 138);
            }
            // Smooth edges: no jump of more than a few percent between neighbours.
            if (io < 360) {
                EXPECT_LE(std::fabs(v - table().at(io + 1, cml)), 8.0) << io << ", " << cml;
            }
            if (cml < 360) {
                EXPECT_LE(std::fabs(v - table().at(io, cml + 1)), 8.0) << io << ", " << cml;
            }
        }
    }
    EXPECT_GE(hundreds, 4);
    // The Io-related regions stand well above the background far from them.
    EXPECT_GT(table().at(225, 240), 40.0);  // Io-A
    EXPECT_GT(table().at(240, 320), 25.0);  // Io-C
    EXPECT_GT(table().at(115, 100), 18.0);  // Io-D
    EXPECT_LT(table().at(30, 137), 15.0);
}

TEST(ProbabilityText, RowOneIsStoredAsGiven) {
    const QByteArray text = ProbabilityTableText();
    EXPECT_TRUE(text.startsWith(
        "u_u_u_u_u_u_u_u_8_8_8_9_10_11_11_12_11_10_9_8_8_9_9_10_11_y_y_y_y_y_y_12_11_11_10_9_u_u_"));
    EXPECT_EQ(text.count('X'), 360);
    EXPECT_TRUE(text.endsWith('X'));
}

TEST(ProbabilityText, ShortAndBrokenRows) {
    // Row 1 with three values, row 2 full of 5s, row 3 empty.
    QByteArray text = "1_2_3X";
    QByteArray full;
    for (int i = 0; i < 360; ++i)
        full += (i ? "_5" : "5");
    text += full + "X";
    for (int r = 3; r <= 360; ++r)
        text += full + "X";
    ProbabilityTable t;
    ASSERT_TRUE(expandProbabilityText(text, t).ok());
    EXPECT_EQ(t.at(1, 1), 1.0);
    EXPECT_EQ(t.at(1, 2), 2.0);
    EXPECT_EQ(t.at(1, 3), 0.0);
    EXPECT_EQ(t.at(1, 359), 0.0);
    EXPECT_EQ(t.at(1, 360), 3.0);
    EXPECT_EQ(t.at(2, 1), 5.0);
    EXPECT_EQ(t.at(2, 360), 5.0);

    // Column 360 that is not a number fails; the rows before keep their values.
    QByteArray broken = full + "X" + full + "_5X";  // row 2 has 361 values
    ProbabilityTable b;
    const common::Status status = expandProbabilityText(broken, b);
    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(status.errorText().startsWith(QStringLiteral("Error Loading Probability")));
    EXPECT_EQ(b.at(1, 360), 5.0);

    // Text that runs out: the missing rows fail at column 360.
    ProbabilityTable c;
    EXPECT_FALSE(expandProbabilityText(QByteArray("1_2X"), c).ok());
    EXPECT_EQ(c.at(1, 360), 2.0);
}

}  // namespace
}  // namespace dorvane::engine
