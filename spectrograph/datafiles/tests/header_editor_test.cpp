/*
 * Exercises the header editor without its window, after first checking the helpers for date rows,
 * receiver codes and the antenna list. The usual path is open, which fills the boxes from the run
 * and the work header, then cmdEdit_Click to unlock them, typed or chosen to change them, and
 * cmdOK_Click to write them back. Messages and file dialogs are answered from a script, so their
 * answers are queued in the order the editor asks for them.
 */
#include "spectrograph/datafiles/header_editor.h"

#include "common/date_value.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace spectrograph;
using namespace spectrograph::datafiles;

namespace {

const double kStart = common::dateSerial(2026, 3, 15) + 0.5;  // 12:00:00

// A row holds year, month, day, hour, minute and second as text. Values out of range carry into
// the next unit: month 13 of 2026 is January 2027, day 0 of March is 28 February, and 11:60 is
// 12:00. A comma works as the decimal point, so "1,5" is one and a half seconds.
TEST(HeaderEditorDates, RowsCarryOverAndReadCommas) {
    struct Case {
        DateBoxes row;
        double expected;
    } cases[] = {
        {{"2026", "03", "15", "12", "00", "00"}, kStart},
        {{"2026", "13", "01", "00", "00", "00"}, common::dateSerial(2027, 1, 1)},
        {{"2026", "03", "00", "00", "00", "00"}, common::dateSerial(2026, 2, 28)},
        {{"2026", "03", "15", "11", "60", "00"}, kStart},
        {{"2026", "03", "15", "12", "00", "1,5"}, kStart + 1.5 / 86400},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(dateValueOf(c.row), c.expected, 1e-9) << c.row[1].toStdString();
    // 61 seconds past noon carries into the minute, and each part is written with a leading zero.
    EXPECT_EQ(dateBoxesOf(kStart + 61.0 / 86400), (DateBoxes{"2026", "03", "15", "12", "01", "01"}));
}

TEST(HeaderEditorReceivers, NamesAndCodes) {
    EXPECT_EQ(DisplayRcvr(8), QStringLiteral("FSX - 12 bit switching"));
    EXPECT_EQ(DisplayRcvr(3), QStringLiteral("unknown"));
    // Names match exactly, including case; a name that is not known gives -1.
    EXPECT_EQ(ReadRcvr(QStringLiteral("DPS")), 5);
    EXPECT_EQ(ReadRcvr(QStringLiteral("dps")), -1);
    // Commas and line ends both separate names, blank lines give no entry, and quotes protect a
    // comma inside a name.
    EXPECT_EQ(readAntennaList("Dipole, \"Yagi, 5 el\"\r\n\r\nLWA2"),
              (QStringList{"Dipole", "Yagi, 5 el", "LWA2"}));
}

// Member order matters: shell reads dir while it is being initialised, and editor is built last
// from the members above it. The editor works on those same objects, so values that SetUp or a
// test assigns later are what the next open sees.
class HeaderEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // With the list file in place, open raises no message about making one, and tests queue
        // only the messages they are about.
        QFile list(dir.filePath(QStringLiteral("antennas.txt")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("Dipole\r\nLWA2\r\n");
        data.WorkHeader.StartObTime = kStart;
        data.WorkHeader.EndObTime = kStart + 3600.0 / 86400;
        // Padded with NUL on purpose, as a header may arrive this way; the editor is expected to
        // show blanks instead.
        data.WorkHeader.Author = QByteArray("Ann").leftJustified(20, '\0');
        run.geometry = state::SweepGeometry::make(200, false);
        run.RCVR = 7;
    }

    // A file with a header and notes, for the Template button.
    QString templateFile(double spanSeconds, const QByteArray& notes, int32_t notesLength = -1) {
        state::SpsHeader h;
        h.StartObTime = 46000;
        h.EndObTime = 46000 + spanSeconds / 86400;
        // A negative length means the true size of the notes. Any other value is written as given,
        // which lets a test claim more than the file holds.
        h.NotesLength = notesLength < 0 ? static_cast<int32_t>(notes.size()) : notesLength;
        const QString path = dir.filePath(QStringLiteral("template.sps"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(h.encode() + notes);
        return path;
    }

    QTemporaryDir dir;
    state::RunState run;
    state::CurrentData data;
    state::SaveState save;
    std::array<QString, 2> banners;
    int32_t sweeps = 3600;  // of the data the editor opens on
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    state::ShellState shell = [this] {
        state::ShellState s;
        s.SupportDir = dir.path();
        s.AntennaListPath = dir.filePath(QStringLiteral("antennas.txt"));
        s.DataDirectory = dir.path();
        return s;
    }();
    HeaderEditor editor{HeaderEditTargets{run, data, save, banners}, settings, prompts, shell};
};

TEST_F(HeaderEditorTest, OpensReadOnlyWithRateAndDuration) {
    editor.open(HeaderEditMode::LoadedData, false, QString(), sweeps);
    // 3600 sweeps over one hour make 1 sweep per second.
    EXPECT_EQ(editor.boxes().Rate, QStringLiteral("1.000000"));
    EXPECT_EQ(editor.boxes().Duration, QStringLiteral("Duration: 01:00:00.000"));
    EXPECT_EQ(editor.boxes().Rcvr, QStringLiteral("Ondrel / TCP"));
    EXPECT_EQ(editor.boxes().Author, QStringLiteral("Ann") + QString(17, u' '));
    EXPECT_EQ(editor.antennaList(), (QStringList{"Dipole", "LWA2"}));
    // The boxes are still locked because cmdEdit_Click has not been called, so this typing must
    // not count as a change.
    editor.typed(&HeaderBoxes::Author, QStringLiteral("Bob"));
    EXPECT_FALSE(editor.HeaderChanged());
}

TEST_F(HeaderEditorTest, UnknownEndLeavesFinishEmptyAndSaysSo) {
    // A finish equal to the start is treated as an unknown end, which raises the message queued
    // next.
    data.WorkHeader.EndObTime = kStart;
    prompts.expectMessage(platform::MsgResult::Ok);
    editor.open(HeaderEditMode::Recovery, false, QStringLiteral("260315120000.spt"), sweeps);
    EXPECT_TRUE(
        prompts.messages()[0].startsWith(QStringLiteral("The end time of the observation is unknown.")));
    EXPECT_TRUE(editor.boxes().finish[0].isEmpty());
    EXPECT_EQ(editor.boxes().Duration, QStringLiteral("Duration"));
    // OK is refused until a finish is given.
    editor.cmdEdit_Click();
    prompts.expectMessage(platform::MsgResult::Ok);
    EXPECT_FALSE(editor.cmdOK_Click());
    // A rate gives the finish: 3600 sweeps at 2 per second.
    editor.typed(&HeaderBoxes::Rate, QStringLiteral("2,0"));
    editor.rateEntry();
    EXPECT_EQ(editor.boxes().finish, dateBoxesOf(kStart + 1800.0 / 86400));
    EXPECT_TRUE(editor.cmdOK_Click());
    EXPECT_NEAR(data.WorkHeader.EndObTime, kStart + 1800.0 / 86400, 1e-9);
}

TEST_F(HeaderEditorTest, PeriodFromTheRows) {
    editor.open(HeaderEditMode::LoadedData, false, QString(), sweeps);
    editor.cmdEdit_Click();
    // true selects the finish row and index 3 is its hour. CalcPeriod then divides 3600 sweeps by
    // 7200 seconds, giving 0.5.
    editor.typedDate(true, 3, QStringLiteral("14"));  // finish 14:00 -> two hours
    editor.CalcPeriod();
    EXPECT_EQ(editor.boxes().Rate, QStringLiteral("0.500000"));
    EXPECT_EQ(editor.boxes().Duration, QStringLiteral("Duration: 02:00:00.000"));
}

TEST_F(HeaderEditorTest, CountsAndDualOnlyInRecovery) {
    run.DualSpecFile = true;
    editor.open(HeaderEditMode::LoadedData, false, QString(), sweeps);
    editor.cmdEdit_Click();
    // For loaded data the layout is fixed: neither the click nor the typed step count may change
    // anything, even with editing on.
    editor.LBLDual_Click();
    editor.typed(&HeaderBoxes::Steps, QStringLiteral("100"));
    EXPECT_EQ(editor.boxes().Dual, QStringLiteral("Dual"));
    EXPECT_EQ(editor.boxes().Steps, QStringLiteral("200"));

    editor.open(HeaderEditMode::Recovery, false, QString(), sweeps);
    editor.cmdEdit_Click();
    editor.LBLDual_Click();
    // The same recorded data holds twice as many sweeps when read as single, so the count goes
    // from 3600 to 7200, and back again on the second click.
    EXPECT_EQ(editor.boxes().Dual, QStringLiteral("Single"));
    EXPECT_EQ(editor.boxes().NumSweeps, QStringLiteral(" 7200"));
    editor.LBLDual_Click();
    // The click writes "DUAL" where open wrote "Dual". OK has to recognise this spelling as well,
    // or the run would end up marked single.
    EXPECT_EQ(editor.boxes().Dual, QStringLiteral("DUAL"));
    EXPECT_EQ(editor.boxes().NumSweeps, QStringLiteral(" 3600"));
    editor.typed(&HeaderBoxes::Steps, QStringLiteral("100"));
    ASSERT_TRUE(editor.cmdOK_Click());
    EXPECT_EQ(data.WorkHeader.NumChannels, 100);
    EXPECT_TRUE(run.DualSpecFile);
}

TEST_F(HeaderEditorTest, OkWritesEveryFieldAndCancelKeepsTheFlag) {
    // The flag is already set by an earlier change. Opening and cancelling must not clear it, or
    // that change would be forgotten.
    save.LoadedHeaderChanged = true;
    editor.open(HeaderEditMode::LoadedData, false, QString(), sweeps);
    editor.cmdCancel_Click();
    EXPECT_TRUE(save.LoadedHeaderChanged);

    save.LoadedHeaderChanged = false;
    editor.open(HeaderEditMode::LoadedData, false, QString(), sweeps);
    editor.cmdEdit_Click();
    editor.typed(&HeaderBoxes::Author, QStringLiteral("Bob"));
    // The frequency box is in MHz and the run keeps Hz, so "12,5" becomes 12,500,000.
    editor.typed(&HeaderBoxes::HiF, QStringLiteral("12,5"));
    editor.typed(&HeaderBoxes::Lat, QStringLiteral("12,5"));
    editor.typed(&HeaderBoxes::Notes, QStringLiteral("new notes"));
    editor.chosen(&HeaderBoxes::Rcvr, QStringLiteral("DPS"));
    ASSERT_TRUE(editor.cmdOK_Click());
    EXPECT_EQ(data.WorkHeader.Author, QByteArray("Bob").leftJustified(20, ' '));
    EXPECT_EQ(data.WorkHeader.Latitude, 12.5);
    EXPECT_EQ(run.HiF, 12'500'000.0);
    EXPECT_EQ(run.RCVR, 5);
    EXPECT_EQ(data.TempNotesString, "new notes");
    EXPECT_TRUE(save.LoadedHeaderChanged);
    EXPECT_EQ(editor.sweeps(), 3600);

    // Read-only: OK writes nothing.
    editor.open(HeaderEditMode::LoadedData, true, QString(), sweeps);
    // The boxes still hold the earlier frequency, so this odd value would be overwritten if OK
    // wrote anything back. OK nevertheless returns true, so a read-only window can close.
    run.HiF = 1;
    editor.cmdEdit_Click();
    EXPECT_FALSE(editor.editing());
    EXPECT_TRUE(editor.cmdOK_Click());
    EXPECT_EQ(run.HiF, 1);
}

TEST_F(HeaderEditorTest, TemplateComputesTheFinishAndAppliesOnlyOnOk) {
    // Kept as a separate byte because a \xFF escape written inside the text would swallow
    // following letters that are also hex digits, such as the A of ADCRES.
    const QByteArray ff(1, '\xFF');
    // The notes proper end at *[[*. Up to *]]* come entries made of a key directly followed by its
    // value, each closed by the 0xFF byte.
    const QString path = templateFile(3600, "template notes*[[*SWEEPS3600" + ff + "ADCRES1023" + ff +
                                                "HIF25000000" + ff + "BANNER0Top" + ff + "*]]*");
    data.WorkHeader.EndObTime = kStart;
    // Deliberately not the template's 3600. The template gives only the rate, 3600 sweeps in 3600
    // seconds or 1 per second, and these 1800 sweeps then last 30 minutes, so the finish is
    // 12:30:00.
    sweeps = 1800;
    prompts.expectMessage(platform::MsgResult::Ok);
    editor.open(HeaderEditMode::Recovery, false, QString(), sweeps);
    prompts.expectOpenFile(path);
    prompts.expectMessage(platform::MsgResult::Ok);
    editor.cmdTemplate_Click();
    EXPECT_EQ(prompts.messages().last(),
              QStringLiteral(
                  "A stop time has been calculated based on a sample rate of 1.000000sweeps per second."));
    EXPECT_EQ(editor.boxes().finish, dateBoxesOf(kStart + 1800.0 / 86400));
    EXPECT_EQ(editor.boxes().Notes, QStringLiteral("template notes"));
    EXPECT_EQ(editor.boxes().HiF, QStringLiteral(" 25"));
    EXPECT_EQ(editor.boxes().Banner0, QStringLiteral("Top"));
    // Until OK, the template's values stay inside the editor and the run keeps its own ADCres;
    // cancelling can therefore still drop them.
    EXPECT_EQ(run.ADCres, 4095);
    ASSERT_TRUE(editor.cmdOK_Click());
    EXPECT_EQ(run.ADCres, 1023);
    EXPECT_EQ(banners[0], QStringLiteral("Top"));
    // The folder of the chosen template is remembered as the last one used, with a slash at its
    // end.
    EXPECT_EQ(settings.value(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                             QStringLiteral("LastLoadDir")),
              dir.path() + u'/');
}

TEST_F(HeaderEditorTest, UneditedTimesKeepTheirFractions) {
    // A recording shorter than a second: both rows show the same whole second.
    data.WorkHeader.StartObTime = kStart + 0.2 / 86400;
    data.WorkHeader.EndObTime = kStart + 0.4 / 86400;
    editor.open(HeaderEditMode::Recovery, false, QString(), sweeps);
    // The rows alone would look like an unknown finish. OK has to use the times the editor was
    // opened with, and write them back exactly, fractions included, as long as nobody edited the
    // rows.
    EXPECT_EQ(editor.boxes().start, editor.boxes().finish);
    ASSERT_TRUE(editor.cmdOK_Click());
    EXPECT_EQ(data.WorkHeader.StartObTime, kStart + 0.2 / 86400);
    EXPECT_EQ(data.WorkHeader.EndObTime, kStart + 0.4 / 86400);
}

TEST_F(HeaderEditorTest, TemplateNotesNeverReadPastTheFile) {
    // The notes length claims far more than the file holds.
    const QString path = templateFile(0, "short notes", 1'000'000'000);
    editor.open(HeaderEditMode::LoadedData, false, QString(), sweeps);
    // Only the file dialog is queued: with a zero time span and no sweep count in its notes, this
    // template offers no rate from which to calculate a stop time.
    prompts.expectOpenFile(path);
    editor.cmdTemplate_Click();
    EXPECT_EQ(editor.boxes().Notes, QStringLiteral("short notes"));
}

}  // namespace
