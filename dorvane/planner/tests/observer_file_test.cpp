/*
 * Checks the path from an observer file's raw bytes to an observer site, and back to a file. Bytes
 * go through parseObserverFields, and accepted fields then go through observerSiteFrom, which
 * turns them into numbers. LoadObserverFile and SaveObserverFile are run on files in a temporary
 * folder that disappears with its test. The place list tests need no file: one shared byte array
 * is handed to the three lookup functions.
 */
#include "dorvane/planner/observer_file.h"

#include "common/lat_lng.h"
#include "dorvane/planner/tests/planner_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace dorvane::planner {
namespace {

using testing::writeFile;

// Opened without the text flag, so carriage returns stay in the result and line ends can be
// compared exactly. A file that cannot be opened reads as empty.
QByteArray readAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

TEST(ObserverFile, ReadsThreeFieldsOrRefusesTheFile) {
    const struct {
        const char* bytes;
        bool ok;
        // Compared only in rows with ok set; the zeros in refused rows are fillers.
        double lat, lng, tz;
    } cases[] = {
        {"\"40:30:00.0\"\r\n\"82:30:00.0\"\r\n\" 1\"\r\n", true, 40.5, 82.5, 1.0},
        {"\"40:30\"\r\n\"82:30\"\r\n\"1\"\r\n", true, 40.5, 82.5, 1.0},
        {"\"-33:52:00\"\r\n\"209:00:00\"\r\n\"5.5\"\r\n", true, -33.0 - 52.0 / 60.0, 209.0, 5.5},
        {"\"10\"\r\n\"350:00:00.0\"\r\n\"5,5\"\r\n", true, 10.0, 350.0, 5.0},  // reading stops at the comma
        {"\"10\", \"20\", \"-3\"\r\n", true, 10.0, 20.0, -3.0},                // fields on one line
        {"40\n82.5\n-5\n", true, 40.0, 82.5, -5.0},                            // unquoted, LF only
        {"\"40:30\"\r\n\"82:30\"\r\n", false, 0, 0, 0},                        // only two lines
        {"\"40:30\"\r\n\"Greenwich\"\r\n\"0\"\r\n", false, 0, 0, 0},           // a word is no longitude
        {"\"95\"\r\n\"82:30\"\r\n\"0\"\r\n", false, 0, 0, 0},                  // latitude beyond the pole
        {"\"40\"\r\n\"-10\"\r\n\"0\"\r\n", false, 0, 0, 0},                    // not a west longitude
        {"\"40\"\r\n\"10\"\r\n\"25\"\r\n", false, 0, 0, 0},                    // zone beyond 24 h
        {"\"\"\r\n\"10\"\r\n\"0\"\r\n", false, 0, 0, 0},                       // empty latitude
        {"", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const common::Result<ObserverFields> fields = parseObserverFields(QByteArray(c.bytes));
        // A row may be refused while the lines are split or while their values are checked.
        // Carrying the first step's error text into the second step's result type lets one check
        // cover both.
        common::Result<engine::ObserverSite> site =
            fields.ok() ? observerSiteFrom(fields.value())
                        : common::Result<engine::ObserverSite>::failure(fields.errorText());
        // Must be an assertion that ends the test, because the site is dereferenced below and a
        // refused result holds none.
        ASSERT_EQ(site.ok(), c.ok) << c.bytes;
        if (!c.ok)
            continue;
        // Minutes are sixtieths and take the sign of the degrees: "-33:52:00" is -(33 + 52/60),
        // about -33.8667. Such values have no exact binary form, hence the tolerance of 1e-4
        // degrees, roughly a third of an arc second.
        EXPECT_NEAR(site->ObserverLat, c.lat, 1e-4) << c.bytes;
        EXPECT_NEAR(site->ObserverLong, c.lng, 1e-4) << c.bytes;
        EXPECT_DOUBLE_EQ(site->ObserverTZ, c.tz) << c.bytes;
    }
}

TEST(ObserverFile, RefusedFileLeavesTheSiteAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("two.obs"));
    writeFile(path, "\"40:30\"\r\n\"82:30\"\r\n");
    // Number and text are set apart from the file's 40:30, so a load that stored even the first
    // line before noticing the lacking third would show up below.
    engine::ObserverSite site;
    site.ObserverLat = 12.0f;
    site.ObserverLatText = QStringLiteral("12");
    const common::Status status = LoadObserverFile(path, site);
    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(
        status.errorText().startsWith(QStringLiteral("Error Input past end of file\r\n Occurred Loading ")));
    EXPECT_FLOAT_EQ(site.ObserverLat, 12.0f);
    EXPECT_EQ(site.ObserverLatText, QStringLiteral("12"));
    EXPECT_FALSE(LoadObserverFile(dir.filePath(QStringLiteral("missing.obs")), site).ok());
}

TEST(ObserverFile, SavesTheWestLongitudeWhateverTheDisplay) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.obs"));
    // The typed longitude is 10 east, but the file holds it counted westward: 360 - 10 = 350.
    // Latitude and zone are written as typed, including the space in " 1".
    ASSERT_TRUE(SaveObserverFile(path, QStringLiteral("51:28:40.0"), QStringLiteral("10"),
                                 QStringLiteral(" 1"), QStringLiteral("E"))
                    .ok());
    EXPECT_EQ(readAll(path),
              QByteArray("\"51:28:40.0\"\r\n\"") + common::LngToDMS(350).toLatin1() + "\"\r\n\" 1\"\r\n");
    engine::ObserverSite site;
    // Reading the file back without saying E or W must give the same place, which works because
    // the stored longitude has one fixed direction.
    ASSERT_TRUE(LoadObserverFile(path, site).ok());
    EXPECT_NEAR(site.ObserverLong, 350.0, 1e-4);
    EXPECT_DOUBLE_EQ(site.ObserverTZ, 1.0);

    // An unreadable longitude leaves the file as it was.
    const common::Status bad = SaveObserverFile(path, QStringLiteral("1"), QStringLiteral("12:99999:0"),
                                                QStringLiteral("0"), QStringLiteral("W"));
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.errorText(), QString::fromLatin1(kLongitudeSaveErrorText));
    // The refused call brought latitude "1", so the old first line shows that nothing was written
    // before the longitude was checked.
    EXPECT_TRUE(readAll(path).startsWith("\"51:28:40.0\""));
}

// A line starting with an asterisk opens a region, and a city takes three lines: name, latitude,
// longitude. The list ends in the middle of a city, so a reader must not run past the last line.
const QByteArray kPlaces =
    "*USA\r\n"
    "Gainesville, FL\r\n29.65\r\n82.32\r\n"
    "Boulder, CO\r\n40.01\r\n105.27\r\n"
    "not a city\r\n"
    "*Europe\r\n"
    "Gainesville, FL\r\n1\r\n2\r\n"  // a repeated city line: the first one counts
    "Paris, France\r\n48.85\r\n357.65\r\n"
    "*Empty\r\n"
    "*Last\r\n"
    "Cut, Off";

TEST(PlaceList, RegionsCitiesAndCoordinates) {
    EXPECT_EQ(placeRegions(kPlaces), (QStringList{"USA", "Europe", "Empty", "Last"}));
    const struct {
        const char* region;
        QStringList cities;
    } cases[] = {
        {"USA", {"Gainesville, FL", "Boulder, CO"}},
        {"Europe", {"Gainesville, FL", "Paris, France"}},
        {"Empty", {}},
        {"Last", {}},  // its one line is the file's last
        {"Nowhere", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(placeCities(kPlaces, QString::fromLatin1(c.region)), c.cities) << c.region;

    const auto paris = placeCoordinates(kPlaces, QStringLiteral("Paris, France"));
    ASSERT_TRUE(paris);
    EXPECT_DOUBLE_EQ(paris->latitude, 48.85);
    EXPECT_DOUBLE_EQ(paris->longitude, 357.65);
    // The name stands under both USA and Europe, and this lookup takes no region. The expected
    // 29.65 comes from the first entry; the second would give 1.
    const auto gainesville = placeCoordinates(kPlaces, QStringLiteral("Gainesville, FL"));
    ASSERT_TRUE(gainesville);
    EXPECT_DOUBLE_EQ(gainesville->latitude, 29.65);
    // The name is there, but no coordinate lines follow it, so the result is empty just as for an
    // unknown city.
    EXPECT_FALSE(placeCoordinates(kPlaces, QStringLiteral("Cut, Off")));
    EXPECT_FALSE(placeCoordinates(kPlaces, QStringLiteral("Atlantis, Sea")));
}

}  // namespace
}  // namespace dorvane::planner
