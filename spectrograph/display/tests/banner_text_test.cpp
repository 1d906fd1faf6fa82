/*
 * Checks three parts of the banner: tokens in a text are replaced from BannerValues, two lists of
 * texts are written as file lines and parsed back, and text is turned into single bytes. Expansion
 * is compared as whole strings, so spaces and leftover tokens count.
 */
#include <gtest/gtest.h>

#include "spectrograph/display/banner_text.h"

namespace spectrograph::display {
namespace {

TEST(BannerTextTest, TokensAndDatePatterns) {
    BannerValues v;
    v.runStartTime = 44481.0 + 14.5 / 24.0;  // 2021-10-12 14:30 UT
    v.antennaType = QStringLiteral("Dual dipole");
    v.polarization0 = QStringLiteral("RCP");
    v.polarization1 = QStringLiteral("LCP");
    v.location = QStringLiteral("Oakridge");
    v.notes = QStringLiteral("standing notes");
    v.jis = QStringLiteral("    CML3 123.4");
    // A space after DATEFORMAT belongs to the pattern, so it is printed before the date. An empty
    // pattern is no format: the token stays and the date keeps its default form. Of two formats
    // the first is used and the second stays as text, so DD prints 12, the day.
    const struct {
        QString text;
        QString printed;
    } cases[] = {
        {QStringLiteral("<DATE>"), QStringLiteral("10/12/2021")},
        {QStringLiteral("<DATEFORMATYYYY-MM-DD> <DATE>"), QStringLiteral(" 2021-10-12")},
        {QStringLiteral("<DATEFORMAT YYYY-MM-DD><DATE>"), QStringLiteral(" 2021-10-12")},
        {QStringLiteral("<DATEFORMATYYYY/MM/DD hh:nn><DATE> UT"), QStringLiteral("2021/10/12 14:30 UT")},
        {QStringLiteral("<DATEFORMAT><DATE>"), QStringLiteral("<DATEFORMAT>10/12/2021")},
        {QStringLiteral("<DATE> to <DATE>"), QStringLiteral("10/12/2021 to 10/12/2021")},
        {QStringLiteral("<DATEFORMATDD><DATEFORMATMM><DATE>"), QStringLiteral("<DATEFORMATMM>12")},
        {QStringLiteral("<ANT> <POL1>/<POL2> at <LOC>: <NOTES><JIS>"),
         QStringLiteral("Dual dipole RCP/LCP at Oakridge: standing notes    CML3 123.4")},
        {QStringLiteral("no tokens, \"quotes\""), QStringLiteral("no tokens, \"quotes\"")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(expandBannerText(c.text, v), c.printed) << c.text.toStdString();
}

TEST(BannerTextTest, ValueHoldingALaterTokenIsReplacedTooEmptyValuesVanish) {
    BannerValues v;
    v.runStartTime = 44481.0;
    v.antennaType = QStringLiteral("Yagi at <LOC> on <DATE>");
    v.location = QStringLiteral("Oakridge");
    // The antenna text is put in before <LOC> and <DATE> are looked for, so the tokens it brings
    // along are replaced too.
    EXPECT_EQ(expandBannerText(QStringLiteral("<ANT>|<POL1>|<JIS>"), v),
              QStringLiteral("Yagi at Oakridge on 10/12/2021||"));
}

TEST(BannerFileTest, ListsReadBackWhole) {
    const BannerLists lists{QStringList{QStringLiteral("<DATE>"), QStringLiteral("a, \"b\", c"), QString()},
                            QStringList{QStringLiteral("<ANT> <POL2>")}};
    const QByteArray bytes = bannerFileBytes(lists);
    // The digit after B is the list's index. Commas and quotes are written as they are, and the
    // empty third text gets no line.
    EXPECT_EQ(bytes, QByteArrayLiteral("B0 <DATE>\r\nB0 a, \"b\", c\r\nB1 <ANT> <POL2>\r\n"));
    // The added lines are skipped: an index beyond the two lists, an entry without text, and a
    // line that does not start with B.
    const BannerLists read = parseBannerFile(bytes + "B2 other\r\nB0\r\nX0 text\r\n");
    EXPECT_EQ(read[0], (QStringList{QStringLiteral("<DATE>"), QStringLiteral("a, \"b\", c")}));
    EXPECT_EQ(read[1], QStringList{QStringLiteral("<ANT> <POL2>")});
    EXPECT_TRUE(parseBannerFile(bannerFileBytes({})).at(0).isEmpty());
}

TEST(BannerBytesTest, FrameAndEntryEndBytesBecomeQuestionMarks) {
    // The accented letter fits in one byte, E9, and is kept. FE and FF are replaced by question
    // marks.
    EXPECT_EQ(bannerBytes(QStringLiteral("caf\u00e9 \u00fe\u00ff end")), QByteArrayLiteral("caf\xe9 ?? end"));
}

}  // namespace
}  // namespace spectrograph::display
