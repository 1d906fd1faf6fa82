/*
 * Checks the notes block of a data file from both sides: writing a snapshot as text between the
 * markers *[[* and *]]*, and reading such text back into program state. The writer tests call
 * buildNotes alone, and the split tests cover splitNotes and matchEntry, which cut a block into
 * entries and find each entry's key. The reader tests go through w.file of a World: StripNotes
 * returns the free text and applies the entries as it goes, while GetModifiedNotes builds the
 * block from the state. The last part joins the two in a round trip that must give identical
 * bytes.
 */
#include "spectrograph/datafiles/notes_block.h"
#include "spectrograph/datafiles/tests/test_host.h"

#include <gtest/gtest.h>

#include <functional>

using namespace spectrograph::datafiles;
using namespace spectrograph::datafiles::testing;

namespace {

// Byte 255 ends an entry inside the block, so it cannot also be part of a value.
const char kFF = '\xff';

// Lets the expected blocks be typed with '~' for byte 255. Typing \xff directly is risky, because
// a hex escape takes every hex digit after it: "\xffADCRES" would swallow A, D and C. Text passed
// here cannot contain a real '~'.
QByteArray ff(const char* text) {
    QByteArray out(text);
    out.replace('~', QByteArray(1, kFF));
    return out;
}

}  // namespace

TEST(NotesWriterTest, SingleReceiverBlockMatchesTheDocumentedExampleByteForByte) {
    // With dual left unset, the block has no second polarization, offset or gain. The number
    // formats differ by key and are part of the layout: SWEEPS2400 has no gap, while
    // ANTENNAAZIMUTH 180 and COLORGAIN0 1.5 carry a leading space.
    NotesSnapshot s;
    s.sweeps = 2400;
    s.lowF = 20'000'000;
    s.hiF = 30'000'000;
    s.numChannels = 200;
    s.adcRes = 4095;
    s.banner0 = QStringLiteral("Top banner");
    s.banner1 = QStringLiteral("Bottom banner");
    s.antennaType = QStringLiteral("Dual Dipole");
    s.antennaAzimuth = 180;
    s.antennaElevation = 45;
    s.antennaPolarization0 = QStringLiteral("Linear");
    s.rcvr = 6;
    s.colorFileName = QStringLiteral("TARVO_Rainbow.txt");
    s.fixedColorOffset = 100;
    s.colorGain = 1.5f;
    EXPECT_EQ(buildNotes(s),
              ff("*[[*SWEEPS2400~LOWF20000000~HIF30000000~STEPS200~DUALSPECFILEFalse~ADCRES4095~"
                 "BANNER0Top banner~BANNER1Bottom banner~ANTENNATYPEDual Dipole~ANTENNAAZIMUTH 180~"
                 "ANTENNAELEVATION 45~ANTENNAPOLARIZATION0Linear~RCVR6~COLORFILETARVO_Rainbow.txt~"
                 "COLOROFFSET0 100~COLORGAIN0 1.5~*]]*"));
}

TEST(NotesWriterTest, DualBlockWithCorrectionAndClockMessages) {
    NotesSnapshot s;
    s.freeNotes = "Quiet night.";
    s.sweeps = 3;
    s.numChannels = 50;
    s.dual = true;
    s.adcRes = 4095;
    // A minus sign takes the place of the leading space: -12.5 is written as ANTENNAAZIMUTH-12.5,
    // and the offset 20 below as COLOROFFSET1 20.
    s.antennaAzimuth = -12.5;
    s.antennaPolarization1 = QStringLiteral("RHC");
    s.rcvr = 8;
    s.fixedColorOffset = -100;
    s.fixedColorOffset2 = 20;
    s.colorGain2 = 2.5f;
    s.correctionLoaded = true;
    s.correctionFileName = QStringLiteral("seed.csv");
    // Correction entries are written as index, bar, value, and index 0 is included: the
    // frequencies {0, 20000000} give "CAXF 0| 0" and "CAXF 1| 20000000".
    s.correctionFreqs = {0, 20000000};
    s.correctionArray = {0, 1.25};
    s.correctionArray2 = {0, -3};
    s.writeCorrection2 = true;
    // Element 0 is a blank placeholder and is not written, so the first real message becomes
    // CLOCKMSG1.
    s.clockMsgs = {QString(), QStringLiteral("Clock set"), QStringLiteral("Offset 12 ms")};
    EXPECT_EQ(buildNotes(s),
              ff("Quiet night.*[[*SWEEPS3~LOWF0~HIF0~STEPS50~DUALSPECFILETrue~ADCRES4095~BANNER0~BANNER1~"
                 "ANTENNATYPE~ANTENNAAZIMUTH-12.5~ANTENNAELEVATION 0~ANTENNAPOLARIZATION0~"
                 "ANTENNAPOLARIZATION1RHC~RCVR8~COLORFILE~COLOROFFSET0-100~COLOROFFSET1 20~COLORGAIN0 1~"
                 "COLORGAIN1 2.5~CORRECTIONFILENAMEseed.csv~CAXF 0| 0~CAXF 1| 20000000~CAX1 0| 0~"
                 "CAX1 1| 1.25~CAX2 0| 0~CAX2 1|-3~CLOCKMSG1 Clock set~CLOCKMSG2 Offset 12 ms~*]]*"));
}

TEST(NotesWriterTest, ValuesCannotBreakTheBlock) {
    NotesSnapshot s;
    // Markers in free text lose their stars, giving "a ]] b [[ c". Byte 255 stays, since it ends
    // entries only inside the block.
    s.freeNotes = "a *]]* b *[[* c \xff";
    s.banner0 = QString::fromLatin1("x*[[*y*]]*z\xff!");
    // Replacing *[[* by [[ in a single pass would turn this value into *[[* again. The marker
    // counts below catch that.
    s.antennaType = QStringLiteral("**[[**");
    const QByteArray notes = buildNotes(s);
    const SplitNotes split = splitNotes(notes);
    ASSERT_TRUE(split.hasBlock);
    EXPECT_EQ(split.freeNotes, QByteArray("a ]] b [[ c \xff"));
    // Entry 6 is BANNER0, because SWEEPS, LOWF, HIF, STEPS, DUALSPECFILE and ADCRES come before
    // it.
    const auto banner = matchEntry(split.entries.at(6), mainWindowKeys());
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->key, NoteKey::BANNER0);
    EXPECT_EQ(banner->value, QByteArray("x[[y]]z!"));
    EXPECT_EQ(notes.count("*[[*"), 1);
    EXPECT_EQ(notes.count("*]]*"), 1);

    // Free text ending in part of a marker would form one with the block's own start.
    for (const QByteArray& freeText :
         {QByteArray("cut *]]"), QByteArray("cut *[["), QByteArray("cut **]]")}) {
        // "cut *]]" followed directly by the block's *[[* would read as *]]*[[*, a closing marker
        // that borrows the opening star. "cut **]]" shows that taking away one star is not enough.
        s.freeNotes = freeText;
        const QByteArray joined = buildNotes(s);
        EXPECT_EQ(joined.count("*[[*"), 1) << freeText.constData();
        EXPECT_EQ(joined.count("*]]*"), 1) << freeText.constData();
        EXPECT_TRUE(splitNotes(joined).hasBlock) << freeText.constData();
    }
}

TEST(NotesSplitTest, MarkersAndEntries) {
    struct Case {
        QByteArray notes;
        QByteArray freeNotes;
        bool hasBlock;
        QList<QByteArray> entries;
    };
    // A closing marker ahead of the opening one, or an opening one never closed, makes no block,
    // and the whole text stays free. Text after the block is dropped, empty entries are skipped,
    // and the last entry needs no byte 255. In "*[[*]]*" one star would have to serve both
    // markers, so that is no block either.
    const Case cases[] = {
        {"abc", "abc", false, {}},
        {"abc*]]*x*[[*SWEEPS12", "abc*]]*x*[[*SWEEPS12", false, {}},
        {ff("*[[*SWEEPS12~*]]*"), "", true, {"SWEEPS12"}},
        {ff("free*[[*A~B*]]*dropped"), "free", true, {"A", "B"}},
        {ff("*[[*~~A~~*]]*"), "", true, {"A"}},
        {ff("*[[*RCVR7*]]*"), "", true, {"RCVR7"}},
        {"*[[**]]*", "", true, {}},
        {"*[[*]]*", "*[[*]]*", false, {}},
    };
    for (const auto& c : cases) {
        const SplitNotes s = splitNotes(c.notes);
        EXPECT_EQ(s.freeNotes, c.freeNotes) << c.notes.constData();
        EXPECT_EQ(s.hasBlock, c.hasBlock) << c.notes.constData();
        EXPECT_EQ(s.entries, c.entries) << c.notes.constData();
    }
}

TEST(NotesSplitTest, KeyMustBeginTheEntry) {
    struct Case {
        QByteArray entry;
        std::optional<NoteKey> key;
        QByteArray value;
    };
    // The value is whatever follows the key, leading space included, so keys named later in a
    // banner are just text. Matching respects case, and a key missing from the given list, such as
    // CORRECTIONFILENAME here, gives no match.
    const Case cases[] = {
        {"BANNER0 HIF RCVR storm", NoteKey::BANNER0, " HIF RCVR storm"},
        {"HIF30000000", NoteKey::HIF, "30000000"},
        {"ANTENNAPOLARIZATION1RHC", NoteKey::ANTENNAPOLARIZATION1, "RHC"},
        {"Logged Using UT", NoteKey::LoggedUsingUT, ""},
        {"CORRECTIONFILENAMEx.csv", std::nullopt, ""},
        {"xSWEEPS12", std::nullopt, ""},
        {"sweeps12", std::nullopt, ""},
        {"RCVR", NoteKey::RCVR, ""},
    };
    for (const auto& c : cases) {
        const auto m = matchEntry(c.entry, mainWindowKeys());
        // Has to be an ASSERT: it ends the test on a mismatch, so *c.key below is not read from an
        // empty optional.
        ASSERT_EQ(m.has_value(), c.key.has_value()) << c.entry.constData();
        if (m) {
            EXPECT_EQ(m->key, *c.key) << c.entry.constData();
            EXPECT_EQ(m->value, c.value) << c.entry.constData();
        }
    }
    // The header editor's list has no COLORFILE.
    EXPECT_FALSE(matchEntry("COLORFILEx.txt", headerEditorKeys()));
    EXPECT_TRUE(matchEntry("COLORFILEx.txt", combineToolKeys()));
}

namespace {

// One row for the reader test. The entries are given without the block markers, and check looks at
// a World that has already read them.
struct NotesCase {
    const char* name;
    QByteArray entries;  // '~' stands for byte 255
    std::function<void(World&)> check;
};

// The run's sweeps, frequencies, receivers and converter.
std::vector<NotesCase> runCases() {
    return {
        {"sweeps", "SWEEPS12~", [](World& w) { EXPECT_EQ(w.times.sweeps, 12); }},
        {"low frequency with comma", "LOWF18000000~",
         [](World& w) {
             EXPECT_EQ(w.run.LowF, 18e6);
             // The caption shows megahertz with a leading space: 18000000 becomes " 18".
             EXPECT_EQ(w.host.captions.value(spectrograph::ControlId::txtLowF), QStringLiteral(" 18"));
         }},
        {"comma as decimal point", "HIF29,5E6~", [](World& w) { EXPECT_EQ(w.run.HiF, 29.5e6); }},
        {"dual any case", "DUALSPECFILE true ~", [](World& w) { EXPECT_TRUE(w.run.DualSpecFile); }},
        {"dual no", "DUALSPECFILEno~", [](World& w) { EXPECT_FALSE(w.run.DualSpecFile); }},
        {"adc", "ADCRES1023~",
         [](World& w) {
             EXPECT_EQ(w.run.ADCres, 1023);
             // Reading a converter resolution must also set the override flag and refresh the
             // label, not just store the number.
             EXPECT_TRUE(w.run.ADCresOverRide);
             EXPECT_EQ(w.host.captions.value(spectrograph::ControlId::LBLADCres),
                       QStringLiteral("ADC resolution:  1023"));
         }},
    };
}

// Banners and clock messages, and the receiver kind the block gives or leaves.
std::vector<NotesCase> textAndReceiverCases() {
    // A bare RCVR key takes its receiver kind from the other entries: with ADCRES1024 it gives 0,
    // with ADCRES4095 it gives 6, and in a dual file with 1024 it gives 5.
    return {
        {"banner with other keys inside", "BANNER0Storm HIF99 RCVR3~",
         [](World& w) {
             EXPECT_EQ(w.options.BannerInUse[0], QStringLiteral("Storm HIF99 RCVR3"));
             // HiF keeps the 30e6 set before reading, as the HIF99 inside the banner is not an
             // entry. RCVR goes from 2 to -1 because the block has no receiver entry.
             EXPECT_EQ(w.run.HiF, 30e6);
             EXPECT_EQ(w.run.RCVR, -1);
         }},
        {"clock messages in order", "CLOCKMSG1 Clock set~CLOCKMSG12 Offset 3 ms~",
         [](World& w) {
             // Messages are appended in the order they are met. The number in CLOCKMSG12 is not
             // used as an index, so that message lands at element 2.
             EXPECT_EQ(w.shell.ClockMsgs,
                       QStringList({QString(), QStringLiteral("Clock set"), QStringLiteral("Offset 3 ms")}));
         }},
        {"receiver kind", "RCVR7~",
         [](World& w) {
             EXPECT_EQ(w.run.RCVR, 7);
             EXPECT_EQ(w.host.selectedKinds, QList<int32_t>({7}));
         }},
        {"block without receiver", "SWEEPS3~", [](World& w) { EXPECT_EQ(w.run.RCVR, -1); }},
        {"bare receiver after 1024", "ADCRES1024~RCVR~", [](World& w) { EXPECT_EQ(w.run.RCVR, 0); }},
        {"bare receiver after 4095", "ADCRES4095~RCVR~", [](World& w) { EXPECT_EQ(w.run.RCVR, 6); }},
        {"bare receiver in a dual file", "DUALSPECFILETrue~ADCRES1024~RCVR~",
         [](World& w) { EXPECT_EQ(w.run.RCVR, 5); }},
    };
}

// The colour offsets and gains, the antenna, the corrections, and values that cannot be used.
std::vector<NotesCase> chartAndStationCases() {
    return {
        {"offsets keep their sign", "COLOROFFSET0 100~COLOROFFSET1-100~",
         [](World& w) {
             EXPECT_EQ(w.chart.FixedColorOffset, 100);
             EXPECT_EQ(w.chart.FixedColorOffset2, -100);
             // The offsets from the file are also kept as the remote pair, and the menu item that
             // returns to them becomes visible.
             EXPECT_EQ(QList<int16_t>({w.chart.RemoteColorOffset, w.chart.RemoteColorOffset2}),
                       QList<int16_t>({100, -100}));
             EXPECT_TRUE(w.host.visibility.value(spectrograph::ControlId::mnuResetColortoRemote));
         }},
        {"bottom gain alone", "COLORGAIN1 2.5~",
         [](World& w) {
             EXPECT_EQ(w.chart.ColorGain2, 2.5f);
             // The top gain stays at 1, as COLORGAIN1 concerns only the second gain.
             EXPECT_EQ(w.chart.ColorGain, 1.0f);
         }},
        {"antenna", "ANTENNATYPETFD4~ANTENNAAZIMUTH 12.5~ANTENNAELEVATION-3~ANTENNAPOLARIZATION0RHC~",
         [](World& w) {
             EXPECT_EQ(w.data.AntennaType, QStringLiteral("TFD4"));
             EXPECT_EQ(w.data.AntennaAzimuth, 12.5);
             EXPECT_EQ(w.data.AntennaElevation, -3.0);
             EXPECT_EQ(w.data.AntennaPolarization0, QStringLiteral("RHC"));
         }},
        {"correction entries, one out of range",
         "CAXF 1| 25000000~CAX1 1| 1.5~CAX2 2|-2~CAXF 600| 1~CAX1 9|7~",
         [](World& w) {
             const spectrograph::state::CorrectionState& c = w.run.correction;
             EXPECT_TRUE(c.CorrectionLoaded);
             // The reader test sizes the arrays with resize(2), which gives indexes 0 to 2. Index
             // 600 in CAXF and index 9 in CAX1 fall outside and are ignored without growing the
             // arrays.
             EXPECT_EQ(c.CorrectionFreqs, std::vector<int32_t>({0, 25000000, 0}));
             EXPECT_EQ(c.CorrectionArray, std::vector<double>({0, 1.5, 0}));
             EXPECT_EQ(c.CorrectionArray2, std::vector<double>({0, 0, -2}));
         }},
        {"unusable values are skipped", "SWEEPS1E30~LOWF~ADCRES4000~",
         [](World& w) {
             // 1E30 is far too large for a sweep count and the LOWF entry has no value, so both
             // fields stay at zero. The ADCRES entry after them is still applied.
             EXPECT_EQ(w.times.sweeps, 0);
             EXPECT_EQ(w.run.LowF, 0.0);
             EXPECT_EQ(w.run.ADCres, 4000);
         }},
    };
}

std::vector<NotesCase> notesCases() {
    std::vector<NotesCase> cases;
    for (std::vector<NotesCase> (*group)() : {runCases, textAndReceiverCases, chartAndStationCases}) {
        // The range-for keeps the returned vector alive for the whole loop, so its rows can be
        // moved out.
        for (NotesCase& c : group())
            cases.push_back(std::move(c));
    }
    return cases;
}

}  // namespace

TEST(MainNotesReaderTest, EntriesChangeTheProgramState) {
    for (const NotesCase& c : notesCases()) {
        SCOPED_TRACE(c.name);
        // A new World for each row keeps one row's entries from leaking into the next. The values
        // set below are the starting state the checks count on.
        World w;
        w.run.HiF = 30e6;
        w.run.RCVR = 2;
        auto& corr = w.run.correction;
        corr.resize(2);
        QByteArray body(c.entries);
        body.replace('~', QByteArray(1, kFF));
        const QByteArray freeNotes = w.file.StripNotes("Notes. *[[*" + body + "*]]*");
        EXPECT_EQ(freeNotes, QByteArray("Notes. "));
        c.check(w);
    }
}

TEST(MainNotesReaderTest, NotesWithoutBlockLeaveReceiverKind) {
    World w;
    w.run.RCVR = 2;
    // Without a block the receiver kind stays as it was, unlike a block that lacks RCVR, which
    // resets it to -1.
    EXPECT_EQ(w.file.StripNotes("abc"), QByteArray("abc"));
    EXPECT_EQ(w.run.RCVR, 2);
}

TEST(MainNotesReaderTest, ColourFileOnlyFromTheColourFolder) {
    QTemporaryDir dir;
    World w;
    w.shell.ColorFilesDir = dir.path() + "/Color Files/";
    QDir().mkpath(w.shell.ColorFilesDir);
    ASSERT_TRUE(writeFile(w.shell.ColorFilesDir + "Rainbow.txt", "1,2,3"));
    // The file really exists, so a refusal must come from where it lies and not from its absence.
    ASSERT_TRUE(writeFile(dir.path() + "/outside.txt", "1,2,3"));
    // Covers a parent path, an absolute path, a backslash path, a bare "..", a missing file and
    // one good name. The good name is last, so the earlier ones must be refused without blocking
    // it.
    const QByteArray names[] = {
        "COLORFILE../outside.txt",  "COLORFILE" + dir.path().toUtf8() + "/outside.txt",
        "COLORFILE..\\outside.txt", "COLORFILE..",
        "COLORFILEmissing.txt",     "COLORFILERainbow.txt"};
    for (const QByteArray& entry : names)
        w.file.ApplyNoteEntry(entry + kFF);
    EXPECT_EQ(w.host.colorFilesLoaded, QStringList({w.shell.ColorFilesDir + "Rainbow.txt"}));
}

// The live header, an export and the saved file each build the notes: the notice stands once.
TEST(MainNotesReaderTest, ClientModeNoticeIsPutAheadOnce) {
    World w;
    w.run.OpMode = 2;
    w.data.TempNotesString = "Server notes";
    const QByteArray notice = "Data received in client mode. May not be suitable for archiving.\r\n\r\n";
    for (int build = 1; build <= 3; ++build) {
        SCOPED_TRACE(build);
        EXPECT_TRUE(w.file.GetModifiedNotes().startsWith(notice + "Server notes*[[*"));
    }
    // The notice stays in front after the mode changes, so it belongs to the notes once it has
    // been added.
    w.run.OpMode = 1;
    EXPECT_TRUE(w.file.GetModifiedNotes().startsWith(notice + "Server notes*[[*"));
}

TEST(MainNotesReaderTest, WrittenNotesReadBackToTheSameState) {
    World w;
    w.run.LowF = 18e6;
    w.run.HiF = 32e6;
    w.run.RCVR = 8;
    w.run.ADCres = 4095;
    w.times.sweeps = 321;
    w.data.TempNotesString = "Free text";
    w.data.AntennaType = QStringLiteral("LWA2");
    w.data.AntennaAzimuth = 12.5;
    w.data.AntennaElevation = 67.25;
    w.data.AntennaPolarization0 = QStringLiteral("LHC");
    w.data.AntennaPolarization1 = QStringLiteral("RHC");
    w.shell.ClockMsgs = {QString(), QStringLiteral("first"), QStringLiteral("second")};
    w.options.BannerInUse = {QStringLiteral("top"), QStringLiteral("bottom")};
    w.chart.FixedColorOffset = 100;
    w.chart.FixedColorOffset2 = -100;
    w.chart.ColorGain = 1.5f;
    w.chart.ColorGain2 = 0.25f;
    auto& corr = w.run.correction;
    corr.CorrectionLoaded = true;
    corr.CorrectionFreqs = {0, 20000000, 25000000};
    // Fractions such as 0.5, 0.25 and 67.25 are exact in binary, which is why the comparisons
    // after the round trip can ask for equality.
    corr.CorrectionArray = {0, 0.5, -1};
    corr.CorrectionArray2 = {0, 2, 3};
    const QByteArray notes = w.file.GetModifiedNotes();

    World r;
    auto& rc = r.run.correction;
    // The arrays need room for indexes 0 to 2 before reading, or the correction entries would be
    // ignored as out of range. The blank first clock message likewise makes the messages land at 1
    // and 2.
    rc.resize(2);
    r.shell.ClockMsgs = {QString()};
    EXPECT_EQ(r.file.StripNotes(notes), QByteArray("Free text"));
    EXPECT_EQ(r.run.LowF, 18e6);
    EXPECT_EQ(r.run.HiF, 32e6);
    EXPECT_EQ(r.run.RCVR, 8);
    // No line above sets DualSpecFile on the writing side; the reading side must end up with it
    // true.
    EXPECT_TRUE(r.run.DualSpecFile);
    EXPECT_EQ(r.times.sweeps, 321);
    EXPECT_EQ(r.data.AntennaAzimuth, 12.5);
    EXPECT_EQ(r.data.AntennaElevation, 67.25);
    EXPECT_EQ(r.data.AntennaPolarization1, QStringLiteral("RHC"));
    EXPECT_EQ(r.shell.ClockMsgs, w.shell.ClockMsgs);
    EXPECT_EQ(r.options.BannerInUse[1], QStringLiteral("bottom"));
    EXPECT_EQ(r.chart.FixedColorOffset2, -100);
    EXPECT_EQ(r.chart.ColorGain2, 0.25f);
    EXPECT_EQ(rc.CorrectionFreqs, corr.CorrectionFreqs);
    EXPECT_EQ(rc.CorrectionArray, corr.CorrectionArray);
    EXPECT_EQ(rc.CorrectionArray2, corr.CorrectionArray2);
    // Reading and writing again gives the same bytes.
    r.data.TempNotesString = "Free text";
    r.run.geometry = w.run.geometry;
    EXPECT_EQ(r.file.GetModifiedNotes(), notes);
}

TEST(MainNotesReaderTest, BannerBytesThatEndEntriesAreWrittenAsQuestionMarks) {
    World w;
    // Both U+00FE and U+00FF become '?' on this path, whereas buildNotes, given U+00FF directly,
    // drops it. The é stays as the single Latin-1 byte E9.
    w.options.BannerInUse[0] = QStringLiteral("top \u00fe\u00ff end");
    w.options.BannerInUse[1] = QStringLiteral("caf\u00e9");
    const QByteArray notes = w.file.GetModifiedNotes();
    EXPECT_TRUE(notes.contains(ff("BANNER0top ?? end~BANNER1caf\xe9~")));
}
