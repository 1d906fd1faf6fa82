/*
 * Checks the image index pages in two ways: page text is compared byte for byte with what is
 * expected, and pages written to a temporary folder have their links followed back to files on
 * disk. Images come as two lists, top images and bottom images (named with "-B"), whose element 0
 * is an empty placeholder, so real entries start at 1. Image details come from a reader function
 * that the tests replace by one judging the name alone, which lets the image files be empty or
 * absent.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include "common/date_value.h"
#include "spectrograph/datafiles/web_index.h"

namespace spectrograph::datafiles {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Adds a day number and a fraction of a day. The tests compare the sum exactly, without a
// tolerance.
double at(int y, int mo, int d, int h, int mi, int s) {
    return common::dateSerial(y, mo, d) + common::timeSerial(h, mi, s);
}

TEST(WebIndex, DateFromFileNameReadsTheTwelveDigitsWithYearsFrom2000) {
    EXPECT_EQ(DateFromFileName(QStringLiteral("240115123456Hilltop.JPG")), at(2024, 1, 15, 12, 34, 56));
    // Leading blanks are passed over, and year 99 is read as 2099, not 1999.
    EXPECT_EQ(DateFromFileName(QStringLiteral("  991231235959")), at(2099, 12, 31, 23, 59, 59));
    // Ten digits stop at the minutes; such a name gives 0 rather than a date with seconds of zero.
    EXPECT_EQ(DateFromFileName(QStringLiteral("2401151234")), 0.0);
    // The folder, the digits, the "-B" mark and the extension all drop away, leaving the station
    // name.
    EXPECT_EQ(SrcHomeFromPicName(QStringLiteral("/x/240105123456Hilltop-B.JPG")), QStringLiteral("Hilltop"));
    // With nothing between the digits and the extension the answer is a single blank, not an empty
    // string.
    EXPECT_EQ(SrcHomeFromPicName(QStringLiteral("240105123456.JPG")), QStringLiteral(" "));
}

TEST(WebIndex, PagesOfOneChartListTheImagesAndTheEarliestDate) {
    // The name holds a blank and an ampersand because the two places escape them differently: the
    // heading needs "&amp;", the src needs "%20" and "%26".
    const QStringList tops{QString(), QStringLiteral("240115130000Hill & Dale.JPG"),
                           QStringLiteral("240115120000Hill & Dale.JPG")};
    // The bottom list holds only its placeholder, so the top images are put on the page
    // themselves, in list order, and an empty reader is enough.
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

    // Without images the heading has no station name, the date is 01/01/2099 and the apology ends
    // the page without a line break.
    EXPECT_EQ(webIndexPage(QString(), QStringList{QString()}, QStringList{QString()}, {}),
              QByteArray("<H1> Zidizedaduve Files </H1> <br>\r\n01/01/2099 UT (MM/DD/YYYY) <p>\r\n"
                         "Sorry, no data available."));
}

TEST(WebIndex, BottomImageMapsLinkEachTopImageOnceInItsSlot) {
    // Top images span 600 s; the bottom image averages 10 of them and ends at 13:40.
    const double span = 600.0 / 86400.0;
    // Spans are fractions of a day, so 600 s is 600 / 86400. The averaging count is text with a
    // leading blank, and the name alone decides which answer an image gets.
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
    // Ten averaged images share a width of 640, so a slot is 64 wide and slots count from the
    // right: slot 1 covers 577 to 640, slot 2 covers 513 to 576. Areas come slot by slot, which
    // puts 13:30 last although it is second in the list.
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
    // One bottom image with ten slots gives ten progress texts.
    EXPECT_EQ(progress.size(), 10);
    EXPECT_EQ(progress.first(), QStringLiteral("Index  1 of   1"));
    // A rebuild links the same images again.
    EXPECT_EQ(webIndexPage(QStringLiteral("/img"), tops, bottoms, info), expected);
}

TEST(WebIndex, MasterPageLinksEveryDayPageRelativeToItsFolder) {
    QTemporaryDir dir;
    const QString data = dir.path();
    // Day folders lie at station/yymm/yymmdd below the data folder, and the last part becomes the
    // link's text.
    const QString day = data + QStringLiteral("/Hilltop/2401/240115");
    ASSERT_TRUE(QDir().mkpath(day));
    const QStringList tops{QString(), QStringLiteral("240115120000Hilltop.JPG")};
    // The day page has to be on disk before the master page is made, because the master page links
    // the day pages it finds under the station folder.
    const auto written = CreateWebIndex(day, tops, QStringList{QString()}, {});
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(*written, QStringLiteral("Finished_creating_") + day + QStringLiteral("/SpecImageIndex.htm"));
    // The blanks around the station name are trimmed for both the heading and the file name. The
    // page goes into the data folder, not the station's, which is why its links start with
    // "./Hilltop/".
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

// Every src and href of a page, resolved against the page's own folder.
QStringList unresolvedLinks(const QString& pagePath) {
    QFile page(pagePath);
    // A page that cannot be read counts as a broken link; an empty answer would let the caller's
    // comparison pass with nothing checked.
    if (!page.open(QIODevice::ReadOnly))
        return {QStringLiteral("no page")};
    const QString text = QString::fromLatin1(page.readAll());
    const QDir folder = QFileInfo(pagePath).dir();
    QStringList missing;
    int links = 0;
    // Takes src and href values only. Leaving out "#" skips targets that point inside a page, and
    // usemap is not matched at all.
    const QRegularExpression link(QStringLiteral("(?:src|href)=\"([^\"#]*)\""));
    for (auto it = link.globalMatch(text); it.hasNext();) {
        // Escapes are undone first, since the file on disk has a real blank where the link has
        // "%20".
        const QString target = QUrl::fromPercentEncoding(it.next().captured(1).toLatin1());
        ++links;
        // Relative targets are taken from the page's folder, as a browser would, and a directory
        // does not count as a hit.
        if (!QFileInfo(folder.filePath(target)).isFile())
            missing << target;
    }
    // A page without links would otherwise look perfect.
    if (links == 0)
        missing << QStringLiteral("no links");
    return missing;
}

// A folder tree of day folders: the page at its top, and the master page, link only files that
// are there.
TEST(WebIndex, EveryLinkOfAPageOverAFolderTreeResolves) {
    const double span = 600.0 / 86400.0;
    // Ignores case here, because one of the bottom images below ends in "-b.jpg".
    ImageInfoReader info = [&](const QString& path) -> std::optional<ImageInfo> {
        if (path.contains(QStringLiteral("-B."), Qt::CaseInsensitive))
            return ImageInfo{0, 0, QString(), QStringLiteral(" 10")};
        return ImageInfo{0, span, QString(), QStringLiteral(" 1")};
    };
    struct Case {
        const char* what;
        QStringList files;
    };
    // The first file of each case must be a top image in Hill/2401/240115, since a later step
    // indexes that folder by the file's bare name. The folder with a blank and the lower-case
    // names test escaping and matching.
    const std::vector<Case> cases{
        {"top images only",
         {QStringLiteral("Hill/2401/240115/240115120000Hill.JPG"),
          QStringLiteral("Hill/2401/240116/240116120000Hill.jpg")}},
        {"bottom images with maps",
         {QStringLiteral("Hill/2401/240115/240115134000Hill.JPG"),
          QStringLiteral("Hill/2401/240115/240115133500Hill.JPG"),
          QStringLiteral("Hill/2401/240115/240115134000Hill-B.JPG"),
          QStringLiteral("Hill/2401/240116/sub dir/240116134000Hill-b.jpg")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        for (const QString& f : c.files) {
            ASSERT_TRUE(QDir(dir.path()).mkpath(QFileInfo(f).path()));
            QFile image(dir.filePath(f));
            // Opening for writing is enough to create the file; it stays empty because only its
            // name is used.
            ASSERT_TRUE(image.open(QIODevice::WriteOnly));
        }
        QStringList tops, bottoms;
        listImagesForIndex(dir.path(), tops, bottoms);
        ASSERT_TRUE(CreateWebIndex(dir.path(), tops, bottoms, info).ok());
        EXPECT_EQ(unresolvedLinks(dir.filePath(kImageIndexName)), QStringList());

        // The same images listed by bare name from their own day folder.
        const QString day = dir.filePath(QStringLiteral("Hill/2401/240115"));
        // Here the names have no folder part, so the links must work from the day folder itself
        // rather than from the top of the tree. This page is also the one the master page links
        // next.
        ASSERT_TRUE(CreateWebIndex(day, QStringList{QString(), QFileInfo(c.files[0]).fileName()},
                                   QStringList{QString()}, info)
                        .ok());
        EXPECT_EQ(unresolvedLinks(day + u'/' + kImageIndexName), QStringList());

        // The page at the top of the tree lies outside Hill, so without the day page just written
        // the master page would have no links and the check would fail.
        ASSERT_TRUE(
            CreateMasterWebIndex(QStringLiteral("Hill"), dir.path(), dir.filePath(QStringLiteral("Hill")))
                .ok());
        EXPECT_EQ(unresolvedLinks(dir.filePath(QStringLiteral("HillSpecMasterImageIndex.htm"))),
                  QStringList());
    }
}

TEST(WebIndex, APageThatCannotBeWrittenIsReported) {
    QTemporaryDir dir;
    // A folder that already has the page's name makes opening the file fail, without relying on
    // access rights.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("SpecImageIndex.htm")));
    const auto written = CreateWebIndex(dir.path(), QStringList{QString()}, QStringList{QString()}, {});
    ASSERT_FALSE(written.ok());
    EXPECT_TRUE(written.errorText().startsWith(QStringLiteral("Could not write ")));
}

TEST(WebIndex, ImageListingTakesBottomImagesInAnyCaseAndOnlyJpegs) {
    QTemporaryDir dir;
    // Two of the names are not JPEGs and must show up in neither list.
    for (const char* name : {"a.jpg", "b-b.jpg", "c.PNG", "d.BMP", "e-B.JPG"}) {
        QFile f(dir.path() + u'/' + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList tops, bottoms;
    listImagesForIndex(dir.path(), tops, bottoms);
    // Sizes include the placeholder: one top image makes 2, two bottom images make 3.
    ASSERT_EQ(tops.size(), 2);
    ASSERT_EQ(bottoms.size(), 3);
    EXPECT_TRUE(tops[1].endsWith(QStringLiteral("a.jpg")));
    EXPECT_TRUE(tops[0].isEmpty() && bottoms[0].isEmpty());
}

}  // namespace
}  // namespace spectrograph::datafiles
