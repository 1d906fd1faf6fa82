/*
 * Checks how a station's identity texts turn into fixed-width names, banner captions, an antenna
 * list and an observer file. The plain functions are tested first, on tables of inputs and exact
 * outputs. The fixture then drives Identity through loadAntennas and apply, with in-memory
 * settings, scripted prompts and a set clock around it. Options and shell state are shared with
 * the object under test, so a test can change them between calls and read the outcome there, in
 * the settings and in files under a temporary folder.
 */
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/fakes/manual_clock.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "spectrograph/shell/identity.h"
#include "spectrograph/state/settings_title.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"

namespace spectrograph::shell {
namespace {

// A file that can't be opened yields a marker instead of an empty array, so a comparison can tell
// a missing file from an empty one.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Widths count characters: 25 letters are cut to the first 20, the 3 of Ann gain 17 blanks, and a
// null string still fills all 40 places of a location.
TEST(Identity, NamesAreCutOrPaddedToTheirWidth) {
    EXPECT_EQ(fixedWidth(QStringLiteral("abcdefghijklmnopqrstuvwxy"), kObserverWidth),
              QStringLiteral("abcdefghijklmnopqrst"));
    EXPECT_EQ(fixedWidth(QStringLiteral("Ann"), kObserverWidth), QStringLiteral("Ann") + QString(17, u' '));
    EXPECT_EQ(fixedWidth(QString(), kLocationWidth), QString(40, u' '));
}

// A known token becomes its trimmed value plus one blank, and the template's own blanks stay. LOC,
// two blanks and ANT therefore give Lodge, three blanks and TFD4. With one receiver the second
// polarization expands to nothing, not even the blank. The two fixed phrases in the last cases are
// dropped from the text, which leaves the first caption empty and the other with its unmatched
// token.
TEST(Identity, BannerTokensAreFilledFromTheIdentity) {
    state::ShellOptions o;
    o.Observer = fixedWidth(QStringLiteral("Ann"), kObserverWidth);
    o.LocationName = QStringLiteral(" Lodge ");
    o.sAntennaType = QStringLiteral("TFD4");
    o.sAntennaPolarization0 = QStringLiteral("RHC");
    o.sAntennaPolarization1 = QStringLiteral("LHC");
    struct Case {
        const char* caption;
        bool twoReceivers;
        const char* expanded;
    };
    const Case cases[] = {
        {"<LOC>  <ANT>  <POL1>  <POL2>", false, "Lodge   TFD4   RHC   "},
        {"<LOC>  <ANT>  <POL1>  <POL2>", true, "Lodge   TFD4   RHC   LHC "},
        {"<PI>at <LOC><PI>", false, "Ann at Lodge Ann "},
        {"Your Text Here", true, ""},
        {"Minimum caption allowed.<pi>", false, "<pi>"},  // tokens are matched with their case
    };
    for (const Case& c : cases) {
        // Made anew for each case and not const, because the call writes the expansion back into
        // it.
        QString caption = QString::fromLatin1(c.caption);
        const QString result = ExpandBannerTokens(caption, o, c.twoReceivers);
        EXPECT_EQ(result, QString::fromLatin1(c.expanded)) << c.caption;
        EXPECT_EQ(caption, result) << "the caller's text is changed in place";
    }
}

// Commas and line ends both separate entries, blanks around an entry are trimmed and empty entries
// are dropped. Quotes keep a comma inside one entry. The last line needs no line end, and bytes
// are read as Latin-1, so the single byte e9 becomes one accented letter.
TEST(Identity, AntennaListIsReadAsFieldsAndRewrittenWithTheChosenOne) {
    struct Case {
        QByteArray bytes;
        QStringList entries;
    };
    const Case cases[] = {
        {"Dipole\r\nDual Dipole\r\n", {"Dipole", "Dual Dipole"}},
        {"Yagi, 5 el\r\n\r\n\"Loop\"\r\n", {"Yagi", "5 el", "Loop"}},
        {"\"Horn, small\"\r\n,,TFD2", {"Horn, small", "TFD2"}},
        {"", {}},
        {"Caf\xe9\n", {QStringLiteral("Caf\u00e9")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readAntennaList(c.bytes), c.entries) << c.bytes.toStdString();

    // A chosen antenna that is already listed isn't added again.
    EXPECT_EQ(antennaListBytes({"Dipole", "TFD2"}, QStringLiteral("TFD2")), QByteArray("Dipole\r\nTFD2\r\n"));
    // The new entry is appended without quotes, so its comma will split it at the next reading.
    EXPECT_EQ(antennaListBytes({"Dipole"}, QStringLiteral("Yagi, 5 el")),
              QByteArray("Dipole\r\nYagi, 5 el\r\n"));
    // Ties the built-in list to the parser: its bytes must read back as these seven entries, in
    // this order.
    EXPECT_EQ(readAntennaList(defaultAntennaListBytes()),
              (QStringList{"Dipole", "Dual Dipole", "TFD2", "TFD4", "TFD8", "LWA2", "LWA4"}));
}

// The name is trimmed, then a leading dot and characters such as slashes, colons and angle
// brackets each become an underscore. In the second case the first dot and the three slashes are
// replaced while the other dots stay, so no path separator is left to lead out of the folder. An
// empty name becomes a single underscore.
TEST(Identity, ObserverFileStaysInItsFolderAndEscapesItsValues) {
    struct Case {
        const char* observatory;
        const char* file;
    };
    const Case cases[] = {
        {"  ABC   ", "ABC.obs"}, {"../../etc/passwd", "_._.._etc_passwd.obs"},
        {"..", "_..obs"},        {"a\\b:c*?", "a_b_c__.obs"},
        {"", "_.obs"},           {"Obs <x> & y", "Obs _x_ _ y.obs"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(observerFileName(QString::fromLatin1(c.observatory)), QString::fromLatin1(c.file))
            << c.observatory;

    state::ShellOptions o;
    // Written as it stands, this value would close its own element early and open another.
    o.Observer = QStringLiteral("Ann</observer><x>");
    o.ObservatoryName = QStringLiteral(" A&B ");
    o.LocationName = QStringLiteral("Caf\u00e9");
    o.sLat = 34.5;
    o.sLng = -118.25;
    o.TZ = -8;
    // Compared byte for byte: markup characters are escaped, the observatory loses its outer
    // blanks, the accented letter is one Latin-1 byte, and lines end in CR LF. The e-mail, which
    // the test never sets, is written as one blank.
    EXPECT_EQ(observerFileBytes(o), QByteArray("<observer>Ann&lt;/observer&gt;&lt;x&gt;</observer>\r\n"
                                               "<observatory>A&amp;B</observatory>\r\n"
                                               "<location>Caf\xe9</location>\r\n"
                                               "<latitude>34.5</latitude>\r\n"
                                               "<longitude>-118.25</longitude>\r\n"
                                               "<timezone>-8</timezone>\r\n"
                                               "<email> </email>\r\n"));
}

class IdentityApply : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The file name is joined straight onto this folder, so it has to end in a slash. It is
        // set after identity was built, which works because apply looks at the shell state when it
        // runs.
        shell.SDRPlayDir = dir.filePath(QStringLiteral("SDRPlay")) + u'/';
        // Without the folder apply can't write the observer file and asks for a message that most
        // of these tests don't script.
        QDir().mkpath(shell.SDRPlayDir);
        options.PubCaption = QStringLiteral("<LOC>");
        options.sAntennaType = QStringLiteral("unknown");
    }
    QString setting(const char* key) {
        // The default marks a key that was never stored, as opposed to one stored empty.
        return settings.value(state::kSettingsApp, state::kSettingsSection, QString::fromLatin1(key),
                              QStringLiteral("<unset>"));
    }
    QString listPath() const { return dir.filePath(kAntennaListName); }
    // Input as a user may type it: a name longer than its field, degrees with minutes (34:30 is
    // 34.5), a unit after the time zone and an antenna with a comma in it.
    IdentityTexts texts() const {
        IdentityTexts t;
        t.observatory = QStringLiteral("  ABC");
        t.observer = QStringLiteral("abcdefghijklmnopqrstuvwxy");
        t.latitude = QStringLiteral("34:30");
        t.longitude = QStringLiteral("-118.5");
        t.location = QStringLiteral("Hill");
        t.timeZone = QStringLiteral("-7.5 h");
        t.antenna = QStringLiteral("Yagi, 5 el");
        t.azimuth = QStringLiteral("90.5");
        t.elevation = QStringLiteral("-2");
        t.polarization0 = QStringLiteral("RHC");
        t.polarization1 = QStringLiteral("Linear");
        t.pubCaption = QStringLiteral("<ANT> at <LOC>");
        return t;
    }

    // Members are built in this order, and identity must come last: it takes the others and calls
    // listPath(), which needs dir.
    QTemporaryDir dir;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    // The zone offset is in seconds: -5 * 3600 makes the PC's zone -5 hours.
    platform::fakes::ManualClock clock{QDateTime(QDate(2024, 3, 5), QTime(1, 0), Qt::UTC), -5 * 3600};
    state::ShellOptions options;
    state::ShellState shell;
    Identity identity{options, shell, settings, prompts, clock, listPath()};
};

TEST_F(IdentityApply, StoresEveryValueWithPointNumbersWhateverTheLocale) {
    // German writes a decimal comma, so a number formatted with the default locale would show up
    // below as 34,5.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    identity.apply(texts(), {QStringLiteral("Dipole")});
    // The default locale belongs to the whole process and would otherwise carry over into later
    // tests.
    QLocale::setDefault(QLocale::c());

    EXPECT_EQ(options.Observer, QStringLiteral("abcdefghijklmnopqrst"));
    // Leading blanks count towards the width: 5 typed characters plus 15 blanks make 20.
    EXPECT_EQ(setting("Observatory"), QStringLiteral("  ABC") + QString(15, u' '));
    EXPECT_EQ(setting("HOME"), setting("Observatory"));
    EXPECT_EQ(setting("Location"), QStringLiteral("Hill") + QString(36, u' '));
    EXPECT_EQ(setting("TZ"), QStringLiteral("-7.5"));
    // The correction is in days and has the opposite sign of the zone: -7.5 hours gives 7.5 / 24 =
    // 0.3125.
    EXPECT_DOUBLE_EQ(shell.UTCorrection, 7.5 / 24);
    EXPECT_EQ(setting("DetectTZ"), QStringLiteral("False"));
    EXPECT_EQ(setting("sLat"), QStringLiteral("34.5"));
    EXPECT_EQ(setting("sLng"), QStringLiteral("-118.5"));
    // The azimuth is stored with a leading blank, unlike the latitude above.
    EXPECT_EQ(setting("sAntennaAzimuth"), QStringLiteral(" 90.5"));
    EXPECT_EQ(setting("sAntennaElevation"), QStringLiteral("-2"));
    EXPECT_EQ(setting("sAntennaType"), QStringLiteral("Yagi, 5 el"));
    EXPECT_EQ(setting("sAntennaPolarization0"), QStringLiteral("RHC"));
    EXPECT_EQ(setting("sAntennaPolarization1"), QStringLiteral("Linear"));
    EXPECT_EQ(setting("PubCaption"), QStringLiteral("<ANT> at <LOC>"));
    // The typed antenna joins the list; as it holds a comma, it reads back as two entries.
    EXPECT_EQ(fileBytes(listPath()), QByteArray("Dipole\r\nYagi, 5 el\r\n"));
    EXPECT_EQ(readAntennaList(fileBytes(listPath())), (QStringList{"Dipole", "Yagi", "5 el"}));
    const QByteArray observer = fileBytes(shell.SDRPlayDir + QStringLiteral("ABC.obs"));
    EXPECT_TRUE(
        observer.startsWith("<observer>abcdefghijklmnopqrst</observer>\r\n<observatory>ABC</observatory>"))
        << observer.toStdString();
    EXPECT_TRUE(observer.contains("<latitude>34.5</latitude>\r\n<longitude>-118.5</longitude>"));
    // The same bytes go to a second file with a fixed name, whatever the observatory is called.
    EXPECT_EQ(fileBytes(shell.SDRPlayDir + QStringLiteral("ObservatoryLast.obs")), observer);
}

// Each rejected angle brings its own message, latitude first, and apply still goes on to store the
// remaining values.
TEST_F(IdentityApply, BadAnglesAndEmptyCaptionsKeepTheirOldValues) {
    options.sLat = 10;
    options.sLng = 20;
    options.PubCaption = QStringLiteral("<PI>");
    IdentityTexts t = texts();
    // 95 degrees is past the pole, and -400 is outside the range of a longitude.
    t.latitude = QStringLiteral("95:00");
    t.longitude = QStringLiteral("-400:00");
    // This caption expands to an empty text, so it counts as no caption at all.
    t.pubCaption = QStringLiteral("Your Text Here");
    t.detectTimeZone = true;
    // Answers are scripted before the call, one for each message expected.
    prompts.expectMessage(platform::MsgResult::Ok);
    prompts.expectMessage(platform::MsgResult::Ok);
    identity.apply(t, {});
    // Stops the test here if a message is absent, since the next lines index into the list.
    ASSERT_EQ(prompts.asked().size(), 2);
    EXPECT_EQ(prompts.asked()[0].text, QStringLiteral("Latitude Format Error"));
    EXPECT_EQ(prompts.asked()[1].text, QStringLiteral("Longitude Format Error"));
    EXPECT_EQ(options.sLat, 10);
    EXPECT_EQ(options.sLng, 20);
    // A rejected angle isn't written to the settings either, not even as its old value.
    EXPECT_EQ(setting("sLat"), QStringLiteral("<unset>"));
    EXPECT_EQ(setting("PubCaption"), QStringLiteral("<PI>")) << "the previous template is stored again";
    // "Auto Detect" takes the PC's zone whatever was typed.
    EXPECT_EQ(options.TZ, -5);
    EXPECT_EQ(setting("TZ"), QStringLiteral("-5"));
    EXPECT_EQ(setting("DetectTZ"), QStringLiteral("True"));
}

TEST_F(IdentityApply, AMissingListIsCreatedAndAnUnwritableBridgeFolderIsReported) {
    prompts.expectMessage(platform::MsgResult::Ok);
    EXPECT_EQ(identity.loadAntennas(),
              (QStringList{"Dipole", "Dual Dipole", "TFD2", "TFD4", "TFD8", "LWA2", "LWA4"}));
    EXPECT_EQ(prompts.asked().value(0).text,
              QStringLiteral("Could not find file ") + listPath() + QStringLiteral("\r\nCreating one..."));
    // Only one answer was scripted, and the count of two after apply below confirms that this call
    // asked nothing.
    EXPECT_EQ(identity.loadAntennas().size(), 7) << "no second message once it exists";

    // This folder is never created, so writing the observer file must fail.
    shell.SDRPlayDir = dir.filePath(QStringLiteral("missing/SDRPlay/"));
    prompts.expectMessage(platform::MsgResult::Ok);
    identity.apply(texts(), {});
    ASSERT_EQ(prompts.asked().size(), 2);
    const QString message = prompts.asked()[1].text;
    EXPECT_TRUE(message.startsWith(QStringLiteral("Error updating SDRPlay2FSG observer file.\r\n")))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("\r\n") + shell.SDRPlayDir + QStringLiteral("ABC.obs")));
    // The settings are stored whether or not the observer file can be written.
    EXPECT_EQ(setting("Observatory").trimmed(), QStringLiteral("ABC")) << "what was saved before stays saved";

    shell.SDRPlayDir.clear();  // never a file in whatever folder the program runs in
    prompts.expectMessage(platform::MsgResult::Ok);
    identity.apply(texts(), {});
    EXPECT_TRUE(prompts.asked().value(2).text.startsWith(
        QStringLiteral("Error updating SDRPlay2FSG observer file.")));
    // With an empty folder the joined path would be the bare file name, which resolves against the
    // working directory.
    EXPECT_FALSE(QFile::exists(QStringLiteral("ABC.obs")));
}

}  // namespace
}  // namespace spectrograph::shell
