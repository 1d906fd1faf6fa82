// The mode file: round trips, the reader's field rules, error numbers, and a failed load
// leaving the table (and the activity built from it) as it was.

#include "dorvane/engine/mode_file.h"
#include "dorvane/engine/astro_routines.h"
#include "dorvane/engine/ephemeris.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace dorvane::engine {
namespace {

// Runs small hand-built tables and byte strings through writeModeFile and parseModeFile in memory,
// then goes through AstroRoutines with real files under HOME. tableOf makes the expected tables
// and writeFile puts bytes on disk for the loader. LoadModeFile takes its path from
// state.ModeFileName, so that field is set before each load, while SaveModeFile is handed its
// path. The load test depends on its order: one PlannerState is kept throughout, and each failure
// is judged against the table left by the first good load.
ModeTable tableOf(std::initializer_list<std::pair<const char*, ModeBox>> modes) {
    ModeTable t;
    for (const auto& [name, box] : modes) {
        // ModeCount is both the next free slot and the running total, so it goes up only after the
        // name and box are stored. Callers pass at most six modes, the number at which the reader
        // stops.
        t.ModeNames[static_cast<std::size_t>(t.ModeCount)] = name;
        t.ModeBounds[static_cast<std::size_t>(t.ModeCount)] = box;
        ++t.ModeCount;
    }
    return t;
}

QString writeFile(const QString& name, const QByteArray& bytes) {
    const QString path = qEnvironmentVariable("HOME") + QLatin1Char('/') + name;
    QFile f(path);
    // WriteOnly truncates, so a rerun starts from fresh contents. If the open fails the path is
    // still returned, and the failure shows when the load gives an unexpected result. The file is
    // closed as f goes out of scope, before the caller can load it.
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

TEST(ModeFile, WriterUsesTheFileLayout) {
    const ModeTable t = tableOf({{"Io-B", {120, 200, 60, 110}}, {"Io-C", {300, 20, -5, 250}}});
    // A number of zero or more has a blank where the minus sign would stand, and a blank follows
    // each number: 120 is " 120 " but -5 is "-5 ". Names have neither.
    EXPECT_EQ(writeModeFile(t), QByteArray("Io-B\r\n 120 \r\n 200 \r\n 60 \r\n 110 \r\n"
                                           "Io-C\r\n 300 \r\n 20 \r\n-5 \r\n 250 \r\n"));
}

TEST(ModeFile, RoundTripsKeepTheModesTheTableHas) {
    const ModeTable cases[] = {
        tableOf({{"A", {200, 270, 180, 260}}}),
        tableOf(
            {{"Io-A", {200, 270, 180, 260}}, {"Io-B", {90, 200, 60, 110}}, {"Io-C", {300, 20, 225, 250}}}),
        tableOf({{"1", {0, 360, 0, 360}},
                 {"2", {-32768, 32767, 1, 2}},
                 {"3", {3, 3, 3, 3}},
                 {"4", {4, 4, 4, 4}},
                 {"5", {5, 5, 5, 5}},
                 {"6", {6, 6, 6, 6}}}),
        // Names that would not read back unquoted, and 8-bit text.
        tableOf({{"Io-B, early", {1, 2, 3, 4}},
                 {"  padded  ", {5, 6, 7, 8}},
                 {"say \"hi\"", {9, 9, 9, 9}},
                 {"Caf\xe9", {10, 11, 12, 13}}}),
    };
    for (const ModeTable& t : cases) {
        const common::Result<ModeTable> back = parseModeFile(writeModeFile(t));
        ASSERT_TRUE(back.ok()) << back.errorText().toStdString();
        // Double quotes in a name come back as single ones, so say "hi" is expected as say 'hi'.
        // Names without them must return unchanged, outer blanks and commas included.
        ModeTable expected = t;
        for (QByteArray& name : expected.ModeNames)
            name.replace('"', '\'');
        EXPECT_EQ(back.value(), expected);
    }
}

TEST(ModeFile, ReaderFieldRules) {
    struct Case {
        const char* bytes;
        int count;
        const char* firstName;
        ModeBox firstBox;
    };
    // Blank lines after a complete mode do not begin another one, so the count stays at 3. A lone
    // name there does begin one, and fails with 62 in ReaderErrorNumbers.
    const Case cases[] = {
        // Three modes with and without a final line end, and with blank lines after them.
        {"a\r\n1\r\n2\r\n3\r\n4\r\nb\r\n1\r\n2\r\n3\r\n4\r\nc\r\n1\r\n2\r\n3\r\n4", 3, "a", {1, 2, 3, 4}},
        {"a\r\n1\r\n2\r\n3\r\n4\r\nb\r\n1\r\n2\r\n3\r\n4\r\nc\r\n1\r\n2\r\n3\r\n4\r\n", 3, "a", {1, 2, 3, 4}},
        {"a\r\n1\r\n2\r\n3\r\n4\r\nb\r\n1\r\n2\r\n3\r\n4\r\nc\r\n1\r\n2\r\n3\r\n4\r\n\r\n",
         3,
         "a",
         {1, 2, 3, 4}},
        // Blanks around fields, quoted names, LF-only line ends.
        {"  \"Io-A\"  \n 200 \n 270\n180 \n  260  \n", 1, "Io-A", {200, 270, 180, 260}},
        // A comma ends a field: the rest of the name is read as the next field.
        {"x,1\r\n2\r\n3\r\n4\r\n", 1, "x", {1, 2, 3, 4}},
        // Numbers round half to even into 16 bits.
        {"n\r\n2.5\r\n3.5\r\n-0.4\r\n1e2\r\n", 1, "n", {2, 4, 0, 100}},
    };
    for (const Case& c : cases) {
        const common::Result<ModeTable> t = parseModeFile(QByteArray(c.bytes));
        ASSERT_TRUE(t.ok()) << c.bytes << ": " << t.errorText().toStdString();
        EXPECT_EQ(t->ModeCount, c.count) << c.bytes;
        EXPECT_EQ(t->ModeNames[0], QByteArray(c.firstName)) << c.bytes;
        EXPECT_EQ(t->ModeBounds[0], c.firstBox) << c.bytes;
    }

    // Seven modes: the first six load, the rest is not read.
    QByteArray seven;
    for (int i = 1; i <= 7; ++i)
        seven += "m" + QByteArray::number(i) + "\r\n1\r\n2\r\n3\r\n4\r\n";
    // The tail has no four numbers after it, so a reader that went on to the end would fail
    // instead of returning six modes.
    const common::Result<ModeTable> six = parseModeFile(seven + "not a mode at all");
    ASSERT_TRUE(six.ok());
    EXPECT_EQ(six->ModeCount, 6);
    EXPECT_EQ(six->ModeNames[5], QByteArray("m6"));
}

TEST(ModeFile, ReaderErrorNumbers) {
    struct Case {
        const char* bytes;
        int number;
        const char* text;
    };
    // One bad field fails the whole file, even after three complete modes. The range is that of a
    // signed 16-bit integer, so 40000 and -32769 give 6, while -32768 and 32767 pass the round
    // trip. An empty number field is error 13, the same as a word, and is not read as zero.
    const Case cases[] = {
        {"", 62, "Input Past End of File"},
        {"a\r\n1\r\n2\r\n3\r\n4\r\nb\r\n1\r\n2\r\n3\r\n4\r\nc\r\n1\r\n2\r\n3\r\n4\r\nd\r\n", 62,
         "Input Past End of File"},
        {"a\r\n1\r\n2\r\n", 62, "Input Past End of File"},
        {"a\r\n40000\r\n2\r\n3\r\n4\r\n", 6, "OverFlow"},
        {"a\r\n-32769\r\n2\r\n3\r\n4\r\n", 6, "OverFlow"},
        {"a\r\nten\r\n2\r\n3\r\n4\r\n", 13, "Error #13"},
        {"a\r\n\r\n2\r\n3\r\n4\r\n", 13, "Error #13"},
    };
    for (const Case& c : cases) {
        const common::Result<ModeTable> t = parseModeFile(QByteArray(c.bytes));
        ASSERT_FALSE(t.ok()) << c.bytes;
        EXPECT_EQ(t.error().code, c.number) << c.bytes;
        EXPECT_EQ(t.errorText(), QLatin1String(c.text)) << c.bytes;
    }
}

TEST(ModeFile, ErrorMessageTexts) {
    EXPECT_EQ(ErrorMessageText(53), QLatin1String("File Not Found"));
    EXPECT_EQ(ErrorMessageText(74), QLatin1String("Can't Rename with Different Drive"));
    EXPECT_EQ(
        ErrorMessageText(380),
        QLatin1String(
            "If this error occurs when accessing\ra Comm Port, a bad Comm paramter\rshould be suspected."));
    // A number without a text of its own falls back to the number itself, as 13 does in the
    // reader's cases.
    EXPECT_EQ(ErrorMessageText(9999), QLatin1String("Error #9999"));
    EXPECT_EQ(modeFileLoadErrorText(53, QStringLiteral("/x/m.jmf")),
              QLatin1String("Error 53 Occurred Loading /x/m.jmf.\r\nFile Not Found"));
}

TEST(ModeFile, LoadCommitsOnlyOnSuccessAndRebuildsTheActivity) {
    PlannerState state;
    AstroRoutines astro(state);
    // The moment is set first because both the save slot and the day table are filled from it.
    state.clock.ProgramTime = dateValueFrom(2020, 1, 1);
    astro.SaveSelectedTime();
    astro.BuildDayTable(state.clock.ProgramTime);

    // Everything active, so the flags show which table they were built from.
    const ModeTable all = tableOf({{"All", {0, 360, 0, 360}}, {"All2", {0, 360, 0, 360}}});
    state.ModeFileName = writeFile(QStringLiteral("all.jmf"), writeModeFile(all));
    // Starts at a value that is neither success nor one of the error numbers, so the 0 below must
    // come from the load.
    int result = -1;
    ASSERT_TRUE(astro.LoadModeFile(result).ok());
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(state.clock.ModeFileLoaded);
    EXPECT_EQ(state.modes, all);
    EXPECT_EQ(state.modeMinuteFlags.at(1, 700), 1);

    struct Case {
        QString path;
        int number;
    };
    // The path errors differ by cause: a missing file in an existing folder is 53, a missing
    // folder 76, a folder given as the file 75, and an empty path 53.
    const Case failures[] = {
        {writeFile(QStringLiteral("cut.jmf"), "a\r\n1\r\n2\r\n3\r\n4\r\nb\r\n"), 62},
        {writeFile(QStringLiteral("big.jmf"), "a\r\n40000\r\n2\r\n3\r\n4\r\n"), 6},
        {qEnvironmentVariable("HOME") + QStringLiteral("/missing.jmf"), 53},
        {qEnvironmentVariable("HOME") + QStringLiteral("/no/such/folder/m.jmf"), 76},
        {qEnvironmentVariable("HOME"), 75},
        {QString(), 53},
    };
    for (const Case& c : failures) {
        state.ModeFileName = c.path;
        const common::Status status = astro.LoadModeFile(result);
        ASSERT_FALSE(status.ok()) << c.path.toStdString();
        EXPECT_EQ(result, c.number) << c.path.toStdString();
        EXPECT_TRUE(status.errorText().startsWith(QStringLiteral("Error ") + QString::number(c.number) +
                                                  QStringLiteral(" Occurred Loading ") + c.path +
                                                  QStringLiteral(".\r\n")));
        // cut.jmf holds one complete mode before it breaks off, so a reader filling the live table
        // directly would leave "a" here.
        EXPECT_EQ(state.modes, all);
        // The flag stays set after a failed load, because the earlier table is still in use.
        EXPECT_TRUE(state.clock.ModeFileLoaded);
        EXPECT_EQ(state.modeMinuteFlags.at(2, 700), 1);
    }

    // A narrower table replaces the activity at once.
    const ModeTable none = tableOf({{"None", {10, 10, 400, 400}}});
    astro.setModeTable(none);
    EXPECT_EQ(state.modeMinuteFlags.at(1, 700), 0);
}

TEST(ModeFile, SaveWritesTheTableAndReportsFailures) {
    PlannerState state;
    AstroRoutines astro(state);
    state.modes = tableOf(
        {{"Io-A", {200, 270, 180, 260}}, {"Io-B", {90, 200, 60, 110}}, {"Io-C", {300, 20, 225, 250}}});
    const QString path = qEnvironmentVariable("HOME") + QStringLiteral("/saved.jmf");
    int result = -1;
    ASSERT_TRUE(astro.SaveModeFile(path, result).ok());
    EXPECT_EQ(result, 0);

    PlannerState other;
    other.ModeFileName = path;
    // A separate state makes sure the modes come from the file. It has no day table yet, so
    // loading must also work without one.
    ASSERT_TRUE(AstroRoutines(other).LoadModeFile(result).ok());
    EXPECT_EQ(other.modes.ModeCount, 3);
    EXPECT_EQ(other.modes, state.modes);

    const QString bad = qEnvironmentVariable("HOME") + QStringLiteral("/no/such/folder/x.jmf");
    const common::Status status = astro.SaveModeFile(bad, result);
    ASSERT_FALSE(status.ok());
    // Unlike a load, a failed save sets result to 1; the error number, 76 here, appears only in
    // the text.
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(status.errorText().startsWith(QStringLiteral("Error 76 Occurred Saving ") + bad +
                                              QStringLiteral(".\r\n")));
}

}  // namespace
}  // namespace dorvane::engine
