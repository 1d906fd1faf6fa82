// Every display switch of the chart windows, as the settings file holds it: the state a window
// opens with (missing, and as stored by hand), what a click stores, and that a window opened
// afterwards shows the stored choice.

#include "dorvane/engine/settings_title.h"
#include "dorvane/skyviews/tests/chart_fixture.h"
#include "dorvane/skyviews/ui/form_altaz.h"
#include "dorvane/skyviews/ui/form_cmio_plane.h"
#include "dorvane/skyviews/ui/form_rise_set.h"
#include "dorvane/skyviews/ui/form_sky_map.h"

#include <gtest/gtest.h>

#include <QCheckBox>

#include <functional>
#include <memory>

namespace dorvane::skyviews::ui {
namespace {

using testing::ChartFixture;

enum class Window { SkyMap, AltAz, Plane, RiseSet };

// Builds a new window on every call, so each one takes its state from the settings as they stand
// at that moment. The switch covers every enumerator; the null return is reached only by a value
// outside the enumeration.
std::unique_ptr<QWidget> open(Window w, const ChartServices& services) {
    switch (w) {
        case Window::SkyMap:
            return std::make_unique<FormSkyMap>(services);
        case Window::AltAz:
            return std::make_unique<FormAltAz>(services);
        case Window::Plane:
            return std::make_unique<FormCMIoPlane>(services);
        case Window::RiseSet:
            return std::make_unique<FormRiseSet>(services);
    }
    return nullptr;
}

// One check box and the setting behind it. The window and the object name find the box, while
// section and key find the stored text. Both are needed, since ChkGrid exists on two windows and
// UseGrid in two sections with different defaults.
struct Switch {
    Window window;
    const char* box;
    const char* section;
    const char* key;
    bool onWhenMissing;
    // Compared character for character with what a click writes, so the leading space in " 1"
    // counts: some boxes store it and others store a bare "1".
    const char* storedOn;
    const char* storedOff;
    // "2" is on where any number but 0 counts, off where only 1 does.
    bool onForTwo;
};

// Defaults, stored form and the reading of "2" vary independently, so a row can't be inferred from
// its neighbours. chkHorizon, for one, differs from the other Skymap rows in all three: off when
// missing, stored without a space, and on for "2".
const Switch kSwitches[] = {
    {Window::SkyMap, "ChkGrid", "Skymap", "UseGrid", true, " 1", " 0", false},
    {Window::SkyMap, "ChkStars", "Skymap", "ShowStars", true, " 1", " 0", false},
    {Window::SkyMap, "ChkJupTrack", "Skymap", "JupTrack", true, " 1", " 0", false},
    {Window::SkyMap, "ChkSunTrack", "Skymap", "SunTrack", true, " 1", " 0", false},
    {Window::SkyMap, "chkGalacticPlane", "Skymap", "GalacticPlane", true, " 1", " 0", false},
    {Window::SkyMap, "chkHorizon", "Skymap", "UseHorizonFile", false, "1", "0", true},
    {Window::AltAz, "ChkPlotSun", "AltAz", "PlotSun", true, " 1", " 0", true},
    {Window::AltAz, "ChkPlotJupiter", "AltAz", "PlotJup", true, " 1", " 0", true},
    {Window::Plane, "chkShowLegend", "CMLIoPlane", "ShowLegend", true, "1", "0", false},
    {Window::Plane, "ChkShowScale", "CMLIoPlane", "ShowScale", true, "1", "0", false},
    {Window::Plane, "chkShowZones", "CMLIoPlane", "ShowZones", true, "1", "0", false},
    {Window::Plane, "chkShift45", "CMLIoPlane", "Shift45", true, "1", "0", false},
    {Window::RiseSet, "ChkGrid", "RiseSet", "UseGrid", false, "1", "0", false},
    {Window::RiseSet, "ChkHiRes", "RiseSet", "HiRes", false, "1", "0", false},
};

// The window is destroyed on return, so the next call can learn a choice only through the
// settings. A missing box fails the test without stopping it, and the null check then makes the
// answer false.
bool checked(Window w, const ChartServices& services, const char* box) {
    const std::unique_ptr<QWidget> window = open(w, services);
    auto* b = window->findChild<QCheckBox*>(QString::fromLatin1(box));
    EXPECT_NE(b, nullptr) << box;
    return b && b->isChecked();
}

TEST(ChartSwitches, OpenAsStoredAndStoreEachClick) {
    for (const Switch& s : kSwitches) {
        SCOPED_TRACE(std::string(s.section) + "/" + s.key);
        const QString section = QString::fromLatin1(s.section);
        const QString key = QString::fromLatin1(s.key);
        // A new fixture for each row starts with an empty store. The first check therefore sees a
        // key that is really missing, and no click from an earlier row carries over.
        ChartFixture f;
        EXPECT_EQ(checked(s.window, f.services, s.box), s.onWhenMissing);

        f.settings.setValue(engine::kSettingsTitle, section, key, QStringLiteral("2"));
        EXPECT_EQ(checked(s.window, f.services, s.box), s.onForTwo);
        // Both spellings of on must be read by every box, including those that write "1" without
        // the space.
        f.settings.setValue(engine::kSettingsTitle, section, key, QStringLiteral(" 1"));
        EXPECT_TRUE(checked(s.window, f.services, s.box));
        // Also sets up the first click below: the window opens with the box off, so that click has
        // to store the on form.
        f.settings.setValue(engine::kSettingsTitle, section, key, QStringLiteral("0"));
        EXPECT_FALSE(checked(s.window, f.services, s.box));

        {
            // The inner scope closes this window before the next one opens. The assertion leaves
            // the whole test, so later rows are not run if a box is missing.
            const std::unique_ptr<QWidget> window = open(s.window, f.services);
            auto* box = window->findChild<QCheckBox*>(QString::fromLatin1(s.box));
            ASSERT_NE(box, nullptr);
            box->click();
            EXPECT_EQ(f.settings.value(engine::kSettingsTitle, section, key),
                      QString::fromLatin1(s.storedOn));
        }
        // Closes the round trip: the exact text the click wrote, not one set by hand, must open
        // the box as on.
        EXPECT_TRUE(checked(s.window, f.services, s.box));
        {
            // Starts from the stored on state, so this click turns the box off. The lookup needs
            // no check of its own because the block above asserted the same box.
            const std::unique_ptr<QWidget> window = open(s.window, f.services);
            window->findChild<QCheckBox*>(QString::fromLatin1(s.box))->click();
            EXPECT_EQ(f.settings.value(engine::kSettingsTitle, section, key),
                      QString::fromLatin1(s.storedOff));
        }
        EXPECT_FALSE(checked(s.window, f.services, s.box));
    }
}

}  // namespace
}  // namespace dorvane::skyviews::ui
