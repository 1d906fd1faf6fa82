/*
 * Drives the observer editor against a started core and checks what stays in its boxes and what
 * reaches the site in force. Typing, switching east and west, picking a city or map point and
 * loading a file change the boxes; UpdateValues then asks for confirmation if something changed,
 * and applies the entries or refuses them. Saving takes the boxes as they are, without that step.
 * The site keeps its longitude westward, so an east entry is turned round on its way in.
 */
#include "dorvane/planner/observer_editor.h"
#include "dorvane/engine/settings_title.h"

#include "common/lat_lng.h"
#include "dorvane/planner/observer_file.h"
#include "dorvane/planner/tests/planner_fixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace dorvane::planner {
namespace {

using platform::MsgResult;
using testing::PlannerFixture;

// f owns the core and core only points into it. The test framework builds a new fixture for each
// test, so the pointer is set again in SetUp.
struct EditorTest : ::testing::Test {
    PlannerFixture f;
    PlannerCore* core = nullptr;
    void SetUp() override { core = &f.started(); }
};

TEST_F(EditorTest, UnchangedApplyAsksNothingButKeepsDefaults) {
    ObserverEditor editor(*core);
    EXPECT_EQ(editor.boxes().Txtlat, common::LatToDMS(40));
    EXPECT_EQ(editor.boxes().TxtTZ, QStringLiteral("-5"));
    editor.ChkMakeDefault = true;
    EXPECT_TRUE(editor.UpdateValues());
    // No answer was queued and none was needed: with unchanged boxes UpdateValues skips the
    // question and still stores the defaults.
    EXPECT_TRUE(f.prompts.messages().isEmpty());
    EXPECT_EQ(
        f.settings.value(engine::kSettingsTitle, engine::kStartupSection, QStringLiteral("DisplayWest")),
        QStringLiteral("W"));
    EXPECT_EQ(f.settings.value(engine::kSettingsTitle, engine::kStartupSection, QStringLiteral("ObFileName")),
              f.path("viewer.obs"));
    EXPECT_EQ(
        f.settings.value(engine::kSettingsTitle, engine::kStartupSection, QStringLiteral("UseDetectedTZ")),
        QStringLiteral("True"));
}

TEST_F(EditorTest, ApplyPutsANewEastSiteInForce) {
    // The spy must be connected before UpdateValues, or the signal sent during the call would be
    // missed.
    QSignalSpy closes(&core->observer(), &ObserverChanges::closeFormsRequested);
    ObserverEditor editor(*core);
    // The switch comes before the typing: it converts what the box holds, 360 - 75 = 285, and
    // decides how the later "10" is read. 10 east is then stored as 360 - 10 = 350 west.
    editor.cmdEW_Click();
    EXPECT_EQ(editor.boxes().TxtLng, common::LngToDMS(285));  // the same place, now as east longitude
    editor.setLatText(QStringLiteral("52:30"));
    editor.setLngText(QStringLiteral("10"));
    editor.setTZText(QStringLiteral("1"));
    f.prompts.expectMessage(MsgResult::Ok);
    EXPECT_TRUE(editor.UpdateValues());
    EXPECT_NEAR(f.state.observer.ObserverLat, 52.5, 1e-5);
    EXPECT_NEAR(f.state.observer.ObserverLong, 350.0, 1e-5);
    EXPECT_DOUBLE_EQ(f.state.observer.ObserverTZ, 1.0);
    EXPECT_EQ(core->display().DisplayWest(), QStringLiteral("E"));
    EXPECT_EQ(closes.count(), 1);
    core->display().FillObLabel();
    EXPECT_EQ(core->display().view().LBLOB,
              QStringLiteral("Lat : 52:30:00.0\nLong: ") + common::LngToDMS(10) + QStringLiteral(" E"));
}

TEST_F(EditorTest, RefusedEntriesSayWhyAndChangeNothing) {
    const struct {
        const char *lat, *lng, *tz, *sctz;
        const char* title;
        const char* text;
    } cases[] = {
        {"north", "75", "-5", "-5", "Observer Parameters", "The latitude \"north\" could not be read"},
        {"95", "75", "-5", "-5", "Observer Parameters", "The latitude \"95\" could not be read"},
        {"40", "12:99999", "-5", "-5", "Observer Parameters", "The longitude \"12:99999\" could not be read"},
        {"40", "75", "25", "-5", "Time Zone Error",
         "You entered an invalid value for Time Zone. Please re-enter."},
        {"40", "75", "-5", "-25", "Time Zone Error",
         "You entered an invalid value for the System Clock Time Zone. Please re-enter."},
    };
    // A new editor for each row starts from the site in force, so texts typed for the row before
    // cannot carry over.
    for (const auto& c : cases) {
        ObserverEditor editor(*core);
        editor.setLatText(QString::fromLatin1(c.lat));
        editor.setLngText(QString::fromLatin1(c.lng));
        editor.setTZText(QString::fromLatin1(c.tz));
        editor.setSCTZText(QString::fromLatin1(c.sctz));
        // Detection is turned off in the window only; the last check of the loop shows that a
        // refusal leaves UseDetectedTZ set in the state.
        editor.setDetect(false);
        f.prompts.expectMessage(MsgResult::Ok);  // the question
        f.prompts.expectMessage(MsgResult::Ok);  // the refusal
        EXPECT_FALSE(editor.UpdateValues()) << c.lat;
        ASSERT_FALSE(f.prompts.asked().isEmpty());
        EXPECT_TRUE(f.prompts.asked().back().text.startsWith(QString::fromLatin1(c.text))) << c.lat;
        EXPECT_NEAR(f.state.observer.ObserverLat, 40.0, 1e-5);
        EXPECT_DOUBLE_EQ(f.state.observer.ObserverTZ, -5.0);
        EXPECT_TRUE(f.state.zones.UseDetectedTZ);
    }
}

TEST_F(EditorTest, CancelledQuestionRestoresTheBoxesAndSwitchStaysUnapplied) {
    ObserverEditor editor(*core);
    editor.cmdEW_Click();
    editor.setLatText(QStringLiteral("10"));
    f.prompts.expectMessage(MsgResult::Cancel);
    f.prompts.expectMessage(MsgResult::Ok);
    // Cancelling does not count as a failure: the old values go back into the boxes, a second
    // message says so, and the result is true.
    EXPECT_TRUE(editor.UpdateValues());
    EXPECT_EQ(f.prompts.messages().back(), QStringLiteral("Previous values restored"));
    EXPECT_EQ(editor.boxes().Txtlat, common::LatToDMS(40));
    EXPECT_EQ(core->display().DisplayWest(), QStringLiteral("W"));
    EXPECT_NEAR(f.state.observer.ObserverLat, 40.0, 1e-5);
}

TEST_F(EditorTest, MapPointerAndDetectedZone) {
    ObserverEditor editor(*core);
    // The map is 640 by 320 with 0, 0 in its middle, so a pixel is 0.5625 degrees. The point 400,
    // 80 used below lies 80 pixels right of the middle and 80 above it, which makes 45 east and 45
    // north.
    EXPECT_EQ(editor.mouseMove(320, 160), QStringLiteral("Lat: ") + common::LatToDMS(0) +
                                              QStringLiteral("   Lng:") + common::LngToDMS(0) +
                                              QStringLiteral(" W"));
    EXPECT_EQ(editor.mouseMove(0, 0), QStringLiteral("Lat: ") + common::LatToDMS(90) +
                                          QStringLiteral("   Lng:") + common::LngToDMS(180) +
                                          QStringLiteral(" W"));
    EXPECT_TRUE(editor.mouseMove(10, 321).isEmpty());  // under the map
    editor.mouseMove(400, 80);                         // 45 N, 45 E
    // The press carries no position; it takes that of the last mouseMove. 45 east becomes 360 - 45
    // = 315, since the window shows west longitude.
    editor.rightButtonPress();
    EXPECT_EQ(editor.boxes().Txtlat, common::LatToDMS(45));
    EXPECT_EQ(editor.boxes().TxtLng, common::LngToDMS(315));
    EXPECT_TRUE(editor.changed());

    // The clock works in seconds, -18000 here, and the boxes in hours.
    f.clock.setZoneOffsetSeconds(-5 * 3600);
    editor.setDetect(true);
    EXPECT_EQ(editor.boxes().TxtTZ, QStringLiteral("-5"));
    EXPECT_EQ(editor.boxes().txtSCTZ, QStringLiteral("-5"));
    // 99 is no zone and leaves the box alone; the positive zone picked next gets a leading blank.
    editor.timeZonePicked(99);
    EXPECT_EQ(editor.boxes().TxtTZ, QStringLiteral("-5"));
    editor.timeZonePicked(3);
    EXPECT_EQ(editor.boxes().TxtTZ, QStringLiteral(" 3"));
}

TEST_F(EditorTest, LoadFillsTheWindowOnlyAndABadFileIsRefused) {
    testing::writeFile(f.path("other.obs"), "\"-33:52\"\r\n\"209:00:00.0\"\r\n\"10\"\r\n");
    // The third line, the time zone, is left out, so reading runs into the end of the file.
    testing::writeFile(f.path("bad.obs"), "\"-33:52\"\r\n\"209:00:00.0\"\r\n");
    ObserverEditor editor(*core);
    f.prompts.expectMessage(MsgResult::Ok);
    EXPECT_FALSE(editor.loadFile(f.path("bad.obs")));
    EXPECT_EQ(f.prompts.asked().back().text.left(28), QStringLiteral("Error Input past end of file"));
    EXPECT_FALSE(editor.changed());

    ASSERT_TRUE(editor.loadFile(f.path("other.obs")));
    EXPECT_EQ(editor.boxes().TxtLng, common::LngToDMS(209));
    EXPECT_EQ(editor.boxes().TxtTZ, QStringLiteral("10"));
    EXPECT_NEAR(f.state.observer.ObserverLat, 40.0, 1e-5);  // not applied yet
    EXPECT_EQ(core->files().ObserverFileName(), f.path("viewer.obs"));
    f.prompts.expectMessage(MsgResult::Ok);
    EXPECT_TRUE(editor.UpdateValues());
    EXPECT_NEAR(f.state.observer.ObserverLong, 209.0, 1e-4);
    EXPECT_EQ(core->files().ObserverFileName(), f.path("other.obs"));
}

TEST_F(EditorTest, SaveWritesTheWestLongitude) {
    ObserverEditor editor(*core);
    editor.cmdEW_Click();
    editor.setLngText(QStringLiteral("10"));
    // Unlike loading, saving makes the name current at once, with no UpdateValues. 10 east is
    // written as 350, the westward form.
    ASSERT_TRUE(editor.saveFile(f.path("saved.obs")));
    engine::ObserverSite site;
    ASSERT_TRUE(LoadObserverFile(f.path("saved.obs"), site).ok());
    EXPECT_NEAR(site.ObserverLong, 350.0, 1e-4);
    EXPECT_EQ(core->files().ObserverFileName(), f.path("saved.obs"));
}

TEST_F(EditorTest, CitiesFromThePlaceList) {
    // A star starts a region; a city then takes three lines: name, latitude and west longitude. A
    // region without cities gives an empty list, without even the cancel entries.
    testing::writeFile(f.path("latlng.txt"), "*USA\r\nBoulder, CO\r\n40.01\r\n105.27\r\n*None\r\n");
    ObserverEditor editor(*core);
    EXPECT_EQ(editor.regions(), (QStringList{"USA", "None"}));
    EXPECT_EQ(editor.cities(QStringLiteral("USA")), (QStringList{"<CANCEL>", "Boulder, CO", "<CANCEL>"}));
    EXPECT_TRUE(editor.cities(QStringLiteral("None")).isEmpty());
    // The cancel entry is an ordinary item of the list, so cityPicked has to ignore it.
    editor.cityPicked(QStringLiteral("<CANCEL>"));
    EXPECT_FALSE(editor.changed());
    editor.cityPicked(QStringLiteral("Boulder, CO"));
    EXPECT_EQ(editor.boxes().Txtlat, common::LatToDMS(40.01));
    EXPECT_EQ(editor.boxes().TxtLng, common::LngToDMS(105.27));
}

}  // namespace
}  // namespace dorvane::planner
