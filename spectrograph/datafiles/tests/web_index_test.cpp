#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/date_value.h"
#include "spectrograph/datafiles/web_index.h"

namespace spectrograph::datafiles {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

double at(int y, int mo, int d, int h, int mi, int s) {
    return common::dateSerial(y, mo, d) + common::timeSerial(h, mi, s);
}

TEST(WebIndex, DateFromFileNameReadsTheTwelveDigitsWithYearsFrom2000) {
    EXPECT_EQ(DateFromFileName(QStringLiteral("240115123456Hilltop.JPG")), at(2024, 1, 15, 12, 34, 56));
    EXPECT_EQ(DateFromFileName(QStringLiteral("  991231235959")), at(2099, 12, 31, 23, 59, 59));
    EXPECT_EQ(DateFromFileName(QStringLiteral("2401151234")), 0.0);
    EXPECT_EQ(SrcHomeFromPicName(QStringLiteral("/x/240105123456Hilltop-B.JPG")), QStringLiteral("Hilltop"));
    EXPECT_EQ(SrcHomeFromPicName(QStringLiteral("240105123456.JPG")), QStringLiteral(" "));
}

TEST(WebIndex, PagesOfOneChartListTheImagesAndTheEarliestDate) {
    const QStringList tops{QString(), QStringLiteral("240115130000Hill & Dale.JPG"),
                           QStringLiteral("240115120000Hill & Dale.JPG")};
    const QByteArray page = webIndexPage(QString(), tops, QStringList{QString()}, {});
    const QByteArray expected =
        QByteArray(
            "<H1>Hill &amp; Dale Zidizedaduve Files </H1> <br>\r\n"
            "01/15/2024 UT (MM/DD/YYYY) <p>\r\n") +
        "\r\n <p><img border=\"0\" src=\"240115130000Hill%20%26%20Dale.JPG\" width=\"640\" "
        "height=\"217\"></p>\r\n"
        "\r\n <p><img border=\"0\" src=\"240115120000Hill%20%26%20Dale.JPG\" width=\"640\" "
        "height=\"217\"></p>\r\n";
    EXPECT_EQ(page, expected);

    EXPECT_EQ(webIndexPage(QString(), QStringList{QString()}, QStringList{QString()}, {}),
              QByteArray("<H1> Zidizedaduve Files </H1> <br>\r\n01/01/2099 UT (MM/DD/YYYY) <p>\r\n"
                         "Sorry, no data available."));
}

TEST(WebIndex, BottomImageMapsLinkEachTopImageOnceInItsSlot) {
    // Top images span 600 s; the bottom image averages 10 of them and ends at 13:40.
    const double span = 600.0 / 86400.0;
    ImageInfoReader info = [&](const QString& path) -> std::optional<ImageInfo> {
        if (path.contains(QStringLiteral("-B.")))
            return ImageInfo{0, 0, QString(), QStringLiteral(" 10")};
        return ImageInfo{0, span, QString(), QStringLiteral(" 1")};
    };
    // Middles: 13:35 and 13:30 lie in slot 1 (13:30 to 13:40; a middle on a slot's end belongs
    // to the slot after it), 13:25 in slot 2.
    const QStringList tops{QString(), QStringLiteral("240115134000Hill.JPG"),
                           QStringLiteral("240115133000Hill.JPG"), QStringLiteral("240115133500Hill.JPG")};
    const QStringList bottoms{QString(), QStringLiteral("240115134000Hill-B.JPG")};
    QStringList progress;
    const QByteArray page = webIndexPage(QStringLiteral("/img"), tops, bottoms, info,
                                         [&](const QString& text) { progress << text; });
    const QByteArray expected = QByteArray(
        "<H1>Hill Zidizedaduve Files </H1> <br>\r\n01/15/2024 UT (MM/DD/YYYY) <p>\r\n"
        "You may click on any of these images to see corresponding higher detail images. <p>"
        "\r\n<p><map name=\"240115134000MAP\">\r\n"
        "<area href=\"240115134000Hill.JPG\" shape=\"rect\" coords=\" 577, 1, 640, 216\">\r\n"
        "<area href=\"240115133500Hill.JPG\" shape=\"rect\" coords=\" 577, 1, 640, 216\">\r\n"
        "<area href=\"240115133000Hill.JPG\" shape=\"rect\" coords=\" 513, 1, 576, 216\">\r\n"
        "</map> <p><img border=\"0\" src=\"240115134000Hill-B.JPG\" usemap=\"#240115134000MAP\" "
        "width=\"640\" height=\"217\"></p>\r\n");
    EXPECT_EQ(page, expected);
    EXPECT_EQ(progress.size(), 10);
    EXPECT_EQ(progress.first(), QStringLiteral("Index  1 of   1"));
    // A rebuild links the same images again.
    EXPECT_EQ(webIndexPage(QStringLiteral("/img"), tops, bottoms, info), expected);
}

TEST(WebIndex, MasterPageLinksEveryDayPageRelativeToItsFolder) {
    QTemporaryDir dir;
    const QString data = dir.path();
    const QString day = data + QStringLiteral("/Hilltop/2401/240115");
    ASSERT_TRUE(QDir().mkpath(day));
    const QStringList tops{QString(), QStringLiteral("240115120000Hilltop.JPG")};
    const auto written = CreateWebIndex(day, tops, QStringList{QString()}, {});
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(*written, QStringLiteral("Finished_creating_") + day + QStringLiteral("/SpecImageIndex.htm"));
    const auto master =
        CreateMasterWebIndex(QStringLiteral(" Hilltop "), data, data + QStringLiteral("/Hilltop"));
    ASSERT_TRUE(master.ok());
    EXPECT_EQ(*master, QStringLiteral("Created master index HilltopSpecMasterImageIndex.htm"));
    QFile page(data + QStringLiteral("/HilltopSpecMasterImageIndex.htm"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_EQ(page.readAll(),
              QByteArray("<H1> Master Zidizedaduve Image Index</H1></p>\r\n<H2>Hilltop</H2><p>\r\n"
                         "<a href=\"./Hilltop/2401/240115/SpecImageIndex.htm\">240115</a> <br>\r\n"));
    // Paths too short to hold a day folder are passed over.
    EXPECT_FALSE(
        masterIndexPage(QStringLiteral("H"), QStringLiteral("/"), {QStringLiteral("/SpecImageIndex.htm")})
            .contains("<a href"));
}

TEST(WebIndex, APageThatCannotBeWrittenIsReported) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("SpecImageIndex.htm")));
    const auto written = CreateWebIndex(dir.path(), QStringList{QString()}, QStringList{QString()}, {});
    ASSERT_FALSE(written.ok());
    EXPECT_TRUE(written.errorText().startsWith(QStringLiteral("Could not write ")));
}

TEST(WebIndex, ImageListingTakesBottomImagesInAnyCaseAndOnlyJpegs) {
    QTemporaryDir dir;
    for (const char* name : {"a.jpg", "b-b.jpg", "c.PNG", "d.BMP", "e-B.JPG"}) {
        QFile f(dir.path() + u'/' + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList tops, bottoms;
    listImagesForIndex(dir.path(), tops, bottoms);
    ASSERT_EQ(tops.size(), 2);
    ASSERT_EQ(bottoms.size(), 3);
    EXPECT_TRUE(tops[1].endsWith(QStringLiteral("a.jpg")));
    EXPECT_TRUE(tops[0].isEmpty() && bottoms[0].isEmpty());
}

}  // namespace
}  // namespace spectrograph::datafiles
