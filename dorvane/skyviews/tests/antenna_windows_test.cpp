/*
 * Drives the antenna finder, the sky map and the antenna editor as a user would, by filling boxes
 * and pressing buttons. A fixture supplies a folder, the settings and the prompts, whose answers
 * have to be queued before the step that asks for them. Where one window opens another, the test
 * puts its own function in runModal and acts on the dialog there. The results are read from the
 * widgets, the stored settings, the saved files and the colours on the map.
 */
#include "dorvane/engine/settings_title.h"
#include "dorvane/skyviews/antenna_file.h"
#include "dorvane/skyviews/tests/chart_fixture.h"
#include "dorvane/skyviews/ui/chart_picture.h"
#include "dorvane/skyviews/ui/form_define_ant.h"
#include "dorvane/skyviews/ui/form_find_ant.h"
#include "dorvane/skyviews/ui/form_sky_map.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <optional>

namespace dorvane::skyviews::ui {
namespace {

using platform::MsgResult;
using testing::ChartFixture;

// A complete file with one lobe, which the tests below spoil or replace where they need a
// different one.
const QByteArray kDipole =
    "ANTENNA FILE\r\nNAME = Dipole\r\nPIC = D1NS\r\nLOBES = 1\r\nSTART LOBE 1\r\n"
    "ALT = 45\r\nAZ = 90\r\nNSBW = 40\r\nEWBW = 40\r\nGAIN = 6\r\nEND LOBE 1\r\n";

// The folders on the way are made first, since opening a file for writing does not create them.
// The file is closed when the function ends, so a window built afterwards reads all of its bytes.
void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // ASSERT returns from the function it stands in, which therefore has to be void; the calling
    // test itself goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString setting(ChartFixture& f, const char* section, const char* key) {
    return f.settings.value(dorvane::engine::kSettingsTitle, QString::fromLatin1(section),
                            QString::fromLatin1(key));
}

// Picks a line of the finder and presses OK.
std::function<int(QDialog&)> pickLine(int row) {
    // The returned function takes the place of the dialog's own event loop: it gets the open
    // finder, acts on it and returns its result. The row is captured by value, so the function can
    // be kept and run again later.
    return [row](QDialog& d) {
        d.findChild<QListWidget*>(QStringLiteral("List1"))->setCurrentRow(row);
        d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        return 1;
    };
}

// The colour has to match exactly, so this answers whether something was drawn in that pure colour
// anywhere on the picture.
bool anyPixel(const QImage& image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                return true;
    return false;
}

TEST(AntennaFinder, ListsAntennaFilesBelowTheFolderByName) {
    ChartFixture f;
    const QString folder = f.dir.filePath(QStringLiteral("Antennas"));
    write(folder + "/a.ant", kDipole);
    write(folder + "/b.txt", kDipole);
    write(folder + "/elephant", kDipole);  // ends in the letters but not in ".ant"
    write(folder + "/sub/c.ANT", "ANTENNA FILE\r\nNAME = Yagi\r\n");
    // The marker is in mixed case, so this file is not listed, but its problem appears in the
    // status label.
    write(folder + "/sub/d.ant", "Antenna File\r\nNAME = Mixed\r\n");

    FormFindAnt finder(f.services);
    auto* list = finder.findChild<QListWidget*>(QStringLiteral("List1"));
    // Two antennas and the closing "NONE": a.ant, and c.ANT from the subfolder, whose ending
    // matches in capitals too.
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Dipole"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Yagi"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("NONE"));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(finder.findChild<QLabel*>(QStringLiteral("LBLStatus"))->text(),
              QStringLiteral("Not recognized as an antenna file!"));
    // The first line is already selected, so pressing OK at once takes it.
    finder.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    EXPECT_EQ(finder.choice(), std::optional<QString>(folder + "/a.ant"));
    // The first opening searched the program's antenna folder and remembers it.
    EXPECT_EQ(setting(f, "Settings", "AntennaPath"), folder);

    FormFindAnt none(f.services);
    pickLine(2)(none);
    // "NONE" is a choice that holds an empty path, which differs from having no choice at all, as
    // in the empty folder below.
    EXPECT_EQ(none.choice(), std::optional<QString>(QString()));

    // An empty folder says so once and lists nothing; OK then chooses nothing.
    f.settings.setValue(dorvane::engine::kSettingsTitle, QStringLiteral("Settings"),
                        QStringLiteral("AntennaPath"), f.dir.filePath(QStringLiteral("empty/")));
    QDir().mkpath(f.dir.filePath(QStringLiteral("empty")));
    // Queued before the finder is built, because its constructor searches the folder and shows the
    // message.
    f.prompts.expectMessage(MsgResult::Ok);
    FormFindAnt empty(f.services);
    EXPECT_EQ(f.prompts.messages().last(), QStringLiteral("No Antenna Files in this Directory"));
    empty.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    EXPECT_FALSE(empty.choice().has_value());
}

TEST(SkyMapAntenna, ChosenAntennaIsDrawnAndACorruptOneChangesNothing) {
    ChartFixture f;
    const QString folder = f.dir.filePath(QStringLiteral("Antennas"));
    write(folder + "/a.ant", kDipole);
    FormSkyMap map(f.services);
    map.resize(640, 520);
    map.runModal = pickLine(0);
    // Runs the function set above in place of a real dialog, then loads the file it chose.
    map.cmdAnt_Click();
    EXPECT_EQ(map.AntennaFileName(), folder + "/a.ant");
    EXPECT_EQ(map.findChild<QLabel*>(QStringLiteral("LBLAntName"))->text(), QStringLiteral("Dipole"));
    EXPECT_EQ(setting(f, "Skymap", "AntennaFile"), folder + "/a.ant");
    // Pure green is the sign that the lobe is drawn; once the antenna is dropped at the end, none
    // of it may be left.
    EXPECT_TRUE(anyPixel(map.PicSkyMap().image(), qRgb(0, 255, 0)));

    // The same file spoiled: listed (it has a name), chosen, refused, and the map keeps its antenna.
    write(folder + "/a.ant", QByteArray(kDipole).replace("ALT = 45", "ALT = high"));
    f.prompts.expectMessage(MsgResult::Ok);
    map.cmdAnt_Click();
    EXPECT_TRUE(f.prompts.messages().last().startsWith(QStringLiteral("There was and an error loading:")));
    // The altitude of 45 comes from the first reading, which shows that the refused file did not
    // replace part of the antenna.
    EXPECT_EQ(map.antenna().Lobes.at(1).ALT, 45.0);
    EXPECT_EQ(setting(f, "Skymap", "AntennaFile"), folder + "/a.ant");
    EXPECT_TRUE(anyPixel(map.PicSkyMap().image(), qRgb(0, 255, 0)));

    // "NONE" drops the antenna.
    map.runModal = pickLine(1);
    map.cmdAnt_Click();
    EXPECT_EQ(map.AntennaFileName(), QString());
    EXPECT_EQ(setting(f, "Skymap", "AntennaFile"), QString());
    EXPECT_FALSE(anyPixel(map.PicSkyMap().image(), qRgb(0, 255, 0)));
}

// The dialog opens in the folder horizon files are kept in, or at the file in use; never in
// the process's working folder.
TEST(SkyMapHorizon, DialogStartsWhereHorizonFilesAreKept) {
    ChartFixture f;
    const QString good = f.dir.filePath(QStringLiteral("garden.txt"));
    write(good, "90 10\r\n270 30\r\n");
    FormSkyMap map(f.services);
    // An empty file name stands for a cancelled dialog, which leaves the horizon file as it is, so
    // this can be asked between the other steps without disturbing them.
    const auto startOfNextDialog = [&] {
        f.prompts.expectOpenFile(QString());  // cancelled
        map.cmdHorizon_Click();
        return f.prompts.asked().last().where;
    };
    // With no horizon file in use, the dialog starts in the fixture's folder.
    EXPECT_EQ(startOfNextDialog(), f.dir.path());

    f.prompts.expectOpenFile(good);
    map.cmdHorizon_Click();
    EXPECT_EQ(startOfNextDialog(), good);

    // A stored name whose folder is gone: that name in the horizon files' folder.
    f.settings.setValue(dorvane::engine::kSettingsTitle, QStringLiteral("Skymap"),
                        QStringLiteral("HorizonFileName"), QStringLiteral("/gone/away/garden.txt"));
    // The form reads the stored horizon file while it is being built, so the answer has to be
    // waiting by then.
    f.prompts.expectMessage(MsgResult::Ok);  // not found at load
    FormSkyMap moved(f.services);
    f.prompts.expectOpenFile(QString());
    moved.cmdHorizon_Click();
    // Of the stored path just "garden.txt" is kept and joined to the folder in use, which gives
    // the path of the existing file.
    EXPECT_EQ(f.prompts.asked().last().where, good);
}

TEST(SkyMapHorizon, AFileShapesTheHorizonAndABadOneKeepsIt) {
    ChartFixture f;
    const QString good = f.dir.filePath(QStringLiteral("garden.txt"));
    // The line that starts with # does not count as a value.
    write(good, "# garden\r\n90 10\r\n270 30\r\n");
    // A single pair is not enough to make a horizon.
    write(f.dir.filePath(QStringLiteral("one.txt")), "100 12\r\n");
    FormSkyMap map(f.services);
    // Without a file the horizon is flat at 0.
    EXPECT_EQ(map.horizonTable()[180], 0.0);

    f.prompts.expectOpenFile(f.dir.filePath(QStringLiteral("garden")));  // ".txt" is added
    map.cmdHorizon_Click();
    // Azimuth 180 is halfway between 90 and 270, so the height is halfway between 10 and 30.
    EXPECT_NEAR(map.horizonTable()[180], 20.0, 1e-9);
    EXPECT_EQ(setting(f, "Skymap", "HorizonFileName"), good);
    EXPECT_EQ(map.findChild<QPushButton*>(QStringLiteral("cmdHorizon"))->toolTip(),
              QStringLiteral("Horizon File: garden.txt"));

    // One file has too few values and the other does not exist; after each, both the horizon and
    // the stored name must be those of the good file.
    for (const char* bad : {"one.txt", "missing.txt"}) {
        f.prompts.expectOpenFile(f.dir.filePath(QString::fromLatin1(bad)));
        f.prompts.expectMessage(MsgResult::Ok);
        map.cmdHorizon_Click();
        EXPECT_NEAR(map.horizonTable()[180], 20.0, 1e-9) << bad;
        EXPECT_EQ(setting(f, "Skymap", "HorizonFileName"), good) << bad;
    }
    // The whole list is compared, so the good file may not have caused a message, and the two
    // refusals have to come in this order.
    EXPECT_EQ(f.prompts.messages(),
              (QStringList{QStringLiteral("There were not enough legitimate values in the horizon file."),
                           QStringLiteral("Horizon File: ") + f.dir.filePath("missing.txt") +
                               QStringLiteral("\r\nNot Found.")}));

    // The next opening reads the remembered file.
    FormSkyMap again(f.services);
    // Between 270 and 90 the horizon runs on across north: 0 is halfway on that side as well, so
    // it is again 20.
    EXPECT_NEAR(again.horizonTable()[0], 20.0, 1e-9);
}

TEST(AntennaEditor, MakesAndSavesAnAntennaLobeByLobe) {
    ChartFixture f;
    FormDefineAnt editor(f.services);
    // Boxes and buttons are found by object name; the pointers belong to the editor.
    const auto edit = [&editor](const char* name) {
        return editor.findChild<QLineEdit*>(QString::fromLatin1(name));
    };
    const auto button = [&editor](const char* name) {
        return editor.findChild<QPushButton*>(QString::fromLatin1(name));
    };
    // A new antenna counts as unchanged and has one lobe, so there is none to step to in either
    // direction, and its widths start at 10.
    editor.mnuNew_Click();
    EXPECT_FALSE(editor.Changed());
    EXPECT_EQ(edit("txtNSBW")->text(), QStringLiteral("10"));
    EXPECT_FALSE(button("cmdLobeDown")->isEnabled());
    EXPECT_FALSE(button("cmdLobeUp")->isEnabled());

    // A new count shows the lobe again from memory, so it comes before the other boxes.
    edit("txtLobes")->setText(QStringLiteral("2"));
    edit("txtName")->setText(QStringLiteral("Pair"));
    // The number at the start of the text is used and the rest ignored, so this becomes 12.5.
    edit("txtALT")->setText(QStringLiteral("12.5abc"));
    edit("txtAZ")->setText(QStringLiteral("350"));
    edit("txtEWBW")->setText(QStringLiteral("40"));
    edit("txtGain")->setText(QStringLiteral(".5"));
    // Takes the boxes over into the antenna. The stepping below shows lobes from there, so an edit
    // has to be updated before the lobe is changed.
    editor.cmdUpdate_Click();
    EXPECT_EQ(editor.antenna().Lobes[1].ALT, 12.5);
    // The count is now 2 and lobe 1 is shown, so stepping up becomes possible.
    EXPECT_TRUE(button("cmdLobeUp")->isEnabled());
    editor.cmdLobeUp_Click();
    EXPECT_EQ(editor.CurrentLobe(), 2);
    EXPECT_EQ(editor.findChild<QLabel*>(QStringLiteral("LBLLobe"))->text(), QStringLiteral("LOBE #2"));
    EXPECT_EQ(edit("txtEWBW")->text(), QStringLiteral("10"));  // a lobe first shown
    edit("txtAZ")->setText(QStringLiteral("-20"));
    editor.cmdUpdate_Click();
    // Going down and up again fills the boxes from memory, which is where the typed -20 is
    // replaced.
    editor.cmdLobeDown_Click();
    editor.cmdLobeUp_Click();
    EXPECT_EQ(edit("txtAZ")->text(), QStringLiteral("0"));  // a negative azimuth shows as 0
    // Lobe 1 shows in yellow on the editor's map, lobe 2 in black.
    EXPECT_TRUE(anyPixel(editor.PicSkyMap().image(), qRgb(255, 255, 0)));

    const QString path = f.dir.filePath(QStringLiteral("Antennas/pair.ant"));
    // The name is given without an ending, and the file is expected with ".ant" added.
    f.prompts.expectSaveFile(f.dir.filePath(QStringLiteral("Antennas/pair")));
    EXPECT_TRUE(editor.mnuSaveAnt_Click());
    EXPECT_FALSE(editor.Changed());
    const common::Result<QByteArray> saved = readFileBytes(path);
    ASSERT_TRUE(saved.ok());
    // With no picture chosen the file says NONE, while a height that was not entered leaves its
    // line empty after the sign.
    EXPECT_TRUE(saved->contains("NAME = Pair\r\nPIC = NONE\r\nHEIGHT = \r\nLOBES = 2\r\n"));
    EXPECT_TRUE(
        saved->contains("START LOBE 1\r\nALT = 12.5\r\nAZ = 350\r\nNSBW = 10\r\nEWBW = 40\r\nGAIN = .5\r\n"));

    // A save that cannot be written keeps the edits marked as unsaved.
    edit("txtGain")->setText(QStringLiteral("3"));
    // This marks the antenna as changed again, which the failed save below must not undo.
    editor.cmdUpdate_Click();
    // The folders do not exist, so the file cannot be opened for writing and the editor has to
    // report it.
    f.prompts.expectSaveFile(f.dir.filePath(QStringLiteral("no/such/folder/x.ant")));
    f.prompts.expectMessage(MsgResult::Ok);
    EXPECT_FALSE(editor.mnuSaveAnt_Click());
    EXPECT_TRUE(f.prompts.messages().last().startsWith(QStringLiteral("Error saving: ")));
    EXPECT_TRUE(editor.Changed());

    // Closing asks; Cancel keeps the window, No lets it go.
    editor.show();
    // The editor still has unsaved edits, so each attempt to close asks once and needs its own
    // answer.
    f.prompts.expectMessage(MsgResult::Cancel);
    editor.close();
    EXPECT_TRUE(editor.isVisible());
    f.prompts.expectMessage(MsgResult::No);
    editor.close();
    EXPECT_FALSE(editor.isVisible());
    // Counts over the whole test: one question for Cancel and one for No.
    EXPECT_EQ(f.prompts.messages().count(QStringLiteral("Save Antenna?")), 2);
}

TEST(AntennaEditor, LoadsFilesAndRefusesCorruptOnesWithoutChange) {
    ChartFixture f;
    const QString good = f.dir.filePath(QStringLiteral("Antennas/a.ant"));
    const QString bad = f.dir.filePath(QStringLiteral("Antennas/bad.ant"));
    write(good, kDipole);
    // Two lobes are announced and no block follows, so the reading stops at lobe 1.
    write(bad, "ANTENNA FILE\r\nNAME = Broken\r\nLOBES = 2\r\n");
    FormDefineAnt editor(f.services);
    f.prompts.expectOpenFile(good);
    editor.mnuLoadAnt_Click();
    EXPECT_EQ(editor.antenna().Name, QStringLiteral("Dipole"));
    EXPECT_EQ(editor.findChild<QLineEdit*>(QStringLiteral("txtGain"))->text(), QStringLiteral("6"));
    // A freshly loaded antenna already counts as changed.
    EXPECT_TRUE(editor.Changed());

    f.prompts.expectOpenFile(bad);
    f.prompts.expectMessage(MsgResult::Ok);
    editor.mnuLoadAnt_Click();
    EXPECT_EQ(f.prompts.messages().last(),
              QStringLiteral("There was an error in the lobe definition  1  in:\r\n") + bad);
    // The name "Broken" was readable before the fault, so this shows that the antenna is replaced
    // as a whole or not at all.
    EXPECT_EQ(editor.antenna().Name, QStringLiteral("Dipole"));
    EXPECT_EQ(editor.antenna().FileName, good);
    EXPECT_EQ(editor.antenna().lobeCountHeld(), 1);
}

TEST(SkyMapAntenna, EditorOpensFromTheMapAndTheMapRereadsItsFile) {
    ChartFixture f;
    const QString path = f.dir.filePath(QStringLiteral("Antennas/a.ant"));
    write(path, kDipole);
    // Stored before the map is built, because the constructor loads the antenna named in the
    // settings.
    f.settings.setValue(dorvane::engine::kSettingsTitle, QStringLiteral("Skymap"),
                        QStringLiteral("AntennaFile"), path);
    FormSkyMap map(f.services);
    EXPECT_EQ(map.antenna().Name, QStringLiteral("Dipole"));
    // Plays the user's part in the editor. It captures the fixture and the path by reference,
    // which holds because it runs while this test is still inside cmdDefAnt_Click.
    map.runModal = [&](QDialog& d) {
        // A cast to a reference throws if some other dialog was opened, and so fails the test.
        auto& editor = dynamic_cast<FormDefineAnt&>(d);
        editor.mnuNew_Click();
        editor.findChild<QLineEdit*>(QStringLiteral("txtName"))->setText(QStringLiteral("Renamed"));
        editor.cmdUpdate_Click();
        // Saved under the path the map uses, so the map finds different contents behind the same
        // name.
        f.prompts.expectSaveFile(path);
        editor.mnuSaveAnt_Click();
        return 0;
    };
    map.cmdDefAnt_Click();
    // The editor changed just the file and the dialog returned 0, so the new name can come from
    // nothing but a second reading after the editor has closed.
    EXPECT_EQ(map.antenna().Name, QStringLiteral("Renamed"));
    EXPECT_EQ(map.findChild<QLabel*>(QStringLiteral("LBLAntName"))->text(), QStringLiteral("Renamed"));
}

TEST(SkyMapAntenna, AFolderThatIsGoneStopsLoadAntBeforeTheFinder) {
    ChartFixture f;
    const QString path = f.dir.filePath(QStringLiteral("gone/a.ant"));
    write(path, kDipole);
    f.settings.setValue(dorvane::engine::kSettingsTitle, QStringLiteral("Skymap"),
                        QStringLiteral("AntennaFile"), path);
    // The file has to exist while the map is built, so that the map holds its name; the folder is
    // removed afterwards.
    FormSkyMap map(f.services);
    ASSERT_EQ(map.AntennaFileName(), path);
    QDir(f.dir.filePath(QStringLiteral("gone"))).removeRecursively();
    // Reaching this function is a failure in itself, since the missing folder has to be noticed
    // before the finder is shown.
    map.runModal = [](QDialog&) {
        ADD_FAILURE() << "the finder opened";
        return 0;
    };
    f.prompts.expectMessage(MsgResult::Ok);
    map.cmdAnt_Click();
    EXPECT_TRUE(f.prompts.messages().last().startsWith(QStringLiteral("There was an error: \r\n")));
    // The message ends with the folder, including its closing slash, and not with the file's name.
    EXPECT_TRUE(
        f.prompts.messages().last().endsWith(QStringLiteral("Ant File Path: ") + f.dir.filePath("gone/")));
    // The failed attempt leaves the antenna's file name in place.
    EXPECT_EQ(map.AntennaFileName(), path);
}

}  // namespace
}  // namespace dorvane::skyviews::ui
