/*
 * Checks reading, writing and outlining of antenna definitions on byte arrays, without touching
 * the disk. The sky map and the editor read the same format by different rules, so many cases name
 * their reader, and the definition passed in shows what a reading keeps. Other tests send a
 * written file back through both readers, follow a lobe's outline over the zenith and across
 * north, and look up just the name.
 */
#include "dorvane/skyviews/antenna_file.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dorvane::skyviews {
namespace {

// The body has to end with its own line break, because the END line is joined straight onto it.
QByteArray lobeBlock(int k, const char* body) {
    return "START LOBE " + QByteArray::number(k) + "\r\n" + body + "END LOBE " + QByteArray::number(k) +
           "\r\n";
}

// Reads as the sky map does, under a fixed path; the definition given as "before" is what the
// reading starts from.
AntennaRead skyRead(const QByteArray& bytes, const AntennaDefinition& before = {}) {
    return readAntennaFile(bytes, QStringLiteral("/a/x.ant"), AntennaReader::SkyMap, before);
}

TEST(AntennaFile, RefusalsAndTheirMessages) {
    const QByteArray head = "ANTENNA FILE\r\nNAME = X\r\n";
    // The same bytes can fail differently: "LOBES = many" means no lobes to the sky map but a load
    // error to the editor. A count of 0 is reported as no lobes, while -2 is a load error. In the
    // short block the third lobe has just two keys, so the message has to name lobe 3.
    struct Case {
        const char* what;
        QByteArray bytes;
        AntennaReader reader;
        AntennaFault fault;
        QString message;
    } cases[] = {
        {"empty", "", AntennaReader::SkyMap, AntennaFault::Empty, "Empty Antenna File: /a/x.ant"},
        {"marker in mixed case", "Antenna File\r\nLOBES = 1\r\n", AntennaReader::SkyMap,
         AntennaFault::NotAntennaFile, "/a/x.ant\r\n\r\nNot recognized as an antenna file!"},
        {"count 0", head + "LOBES = 0\r\n", AntennaReader::Editor, AntennaFault::NoLobes,
         "No Lobes defined in antenna file:\r\n\r\n/a/x.ant"},
        {"no count, sky map", head, AntennaReader::SkyMap, AntennaFault::NoLobes, {}},
        {"count not a number, sky map",
         head + "LOBES = many\r\n",
         AntennaReader::SkyMap,
         AntennaFault::NoLobes,
         {}},
        {"count not a number, editor",
         head + "LOBES = many\r\n",
         AntennaReader::Editor,
         AntennaFault::LoadError,
         {}},
        {"short block",
         head + "LOBES = 3\r\n" + lobeBlock(1, "ALT = 1\r\nAZ = 2\r\nGAIN = 3\r\n") +
             lobeBlock(2, "ALT = 1\r\nAZ = 2\r\nGAIN = 3\r\n") + lobeBlock(3, "ALT = 1\r\nAZ = 2\r\n"),
         AntennaReader::SkyMap, AntennaFault::BadLobe,
         "There was an error in the lobe definition  3  in:\r\n/a/x.ant"},
        {"empty gain",
         head + "LOBES = 1\r\n" + lobeBlock(1, "ALT = 1\r\nAZ = 2\r\nGAIN = \r\n"),
         AntennaReader::SkyMap,
         AntennaFault::LoadError,
         {}},
        {"negative count", head + "LOBES = -2\r\n", AntennaReader::SkyMap, AntennaFault::LoadError, {}},
        // A count of a billion reads up to the first missing block and allocates nothing more.
        {"huge count",
         head + "LOBES = 1e9\r\n" + lobeBlock(1, "ALT = 1\r\nAZ = 2\r\nGAIN = 3\r\n"),
         AntennaReader::SkyMap,
         AntennaFault::BadLobe,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AntennaRead read = readAntennaFile(c.bytes, QStringLiteral("/a/x.ant"), c.reader, {});
        EXPECT_EQ(read.fault, c.fault);
        // An empty message in the table means that the fault alone is compared.
        if (!c.message.isEmpty()) {
            EXPECT_EQ(antennaFaultMessage(read, QStringLiteral("/a/x.ant")), c.message);
        }
    }
    // The altitude is not a number. The text after the path is left open, so just the beginning of
    // the message is compared.
    AntennaRead error = skyRead(head + "LOBES = 1\r\n" + lobeBlock(1, "ALT = x\r\nAZ = 2\r\nGAIN = 3\r\n"));
    EXPECT_TRUE(antennaFaultMessage(error, QStringLiteral("/p.ant"))
                    .startsWith(QStringLiteral("There was and an error loading:\r\n\r\n/p.ant\r\n\r\n")));
}

TEST(AntennaFile, ReadsKeysByContainmentAndTheRightBlocks) {
    // A comment line and blanks may stand before the marker, keys may be in lower case, and the
    // name ends at the comma, so "Array, north" is read as "Array".
    QByteArray bytes =
        "; a comment\r\n  ANTENNA FILE\r\nNAME = Array, north\r\npic = D2NS\r\nHEIGHT = 12 m\r\n"
        "lobes = 12\r\n";
    // Each block ends with a second altitude, "ALT=99", written without blanks around the sign; it
    // must not replace the value k read before it.
    for (int k = 1; k <= 12; ++k)
        bytes += lobeBlock(k, ("alt = " + QByteArray::number(k) +
                               "\r\nAZ = 350\r\nNSBW = .5\r\nEWBW = 1E1\r\n"
                               "GAIN = -2.5\r\nRA = 3\r\nDEC = -4\r\nALT=99\r\n")
                                  .constData());
    AntennaDefinition before;
    before.Name = QStringLiteral("old");
    const AntennaRead read = skyRead(bytes, before);
    ASSERT_EQ(read.fault, AntennaFault::None) << read.errorText.toStdString();
    const AntennaDefinition& a = read.antenna;
    EXPECT_EQ(a.Name, QStringLiteral("Array"));
    EXPECT_EQ(a.Pic, QStringLiteral("D2NS"));
    EXPECT_EQ(a.Height, QStringLiteral("12 m"));
    EXPECT_EQ(a.FileName, QStringLiteral("/a/x.ant"));
    // Checked with ASSERT because the loop below indexes the lobes, which count from 1.
    ASSERT_EQ(a.lobeCountHeld(), 12);
    for (int k = 1; k <= 12; ++k) {
        const Lobe& l = a.Lobes[static_cast<std::size_t>(k)];
        EXPECT_EQ(l.ALT, k);  // lobe 1 is not taken from the block of lobe 10, 11 or 12
        EXPECT_EQ(l.NSBW, 0.5);
        EXPECT_EQ(l.EWBW, 10.0);
        EXPECT_EQ(l.GAIN, -2.5);
        EXPECT_EQ(l.RA, 3.0);
        EXPECT_EQ(l.DEC, -4.0);
        // One point for each degree from 0 to 359, and one more at the end.
        EXPECT_EQ(l.Outline.size(), 361u);
    }

    // The editor keeps its height and, without a count, its lobes and count.
    AntennaDefinition editing;
    editing.Height = QStringLiteral("7");
    // Two lobes need three entries, since entry 0 is not used.
    editing.LobeCount = 2;
    editing.Lobes.resize(3);
    editing.Lobes[2].GAIN = 9;
    // With no count in the file the editor expects the two lobes it already holds, and the first
    // missing block is a bad lobe.
    const AntennaRead edited =
        readAntennaFile("ANTENNA FILE\r\nNAME = E\r\n", {}, AntennaReader::Editor, editing);
    EXPECT_EQ(edited.fault, AntennaFault::BadLobe);
    // The file's height of 3 gives way to the editor's 7. Lobe 2 has EWBW in place of GAIN and is
    // still accepted, whereas the block above with nothing but ALT and AZ was refused.
    const AntennaRead kept = readAntennaFile("ANTENNA FILE\r\nNAME = E\r\nHEIGHT = 3\r\n" +
                                                 lobeBlock(1, "ALT = 1\r\nAZ = 2\r\nGAIN = 3\r\n") +
                                                 lobeBlock(2, "ALT = 1\r\nAZ = 2\r\nEWBW = 3\r\n"),
                                             {}, AntennaReader::Editor, editing);
    ASSERT_EQ(kept.fault, AntennaFault::None);
    EXPECT_EQ(kept.antenna.Height, QStringLiteral("7"));
    EXPECT_EQ(kept.antenna.LobeCount, 2);
    EXPECT_EQ(kept.antenna.Lobes[1].GAIN, 3.0);
    EXPECT_EQ(kept.antenna.Lobes[2].EWBW, 3.0);
}

TEST(AntennaFile, WriterRoundTripsThroughBothReaders) {
    AntennaDefinition a;
    a.Name = QStringLiteral("Dipole pair");
    a.Pic = QStringLiteral("DAEW");
    a.Height = QStringLiteral("0");
    a.LobeCount = 3;  // the third lobe was never shown
    // Three entries hold lobes 1 and 2, so the writer is given a count that is one higher than the
    // lobes present.
    a.Lobes.resize(3);
    // The values stand in the order NSBW, EWBW, ALT, AZ, then RA and DEC, both 0 here, then GAIN
    // and the outline.
    a.Lobes[1] = Lobe{.5, 52.5, 45, 180, 0, 0, 6, {}};
    // The gain of 1e-5 makes sure that a very small number is written in a form that both readers
    // take back unchanged.
    a.Lobes[2] = Lobe{60, 20, -.25, 0, 0, 0, 1e-5, {}};
    const QByteArray bytes = writeAntennaFile(a);
    // Fractions are written without a leading zero, as .5 and -.25, and the lines of a block have
    // a fixed order.
    EXPECT_TRUE(
        bytes.startsWith("ANTENNA FILE\r\nNAME = Dipole pair\r\nPIC = DAEW\r\nHEIGHT = 0\r\nLOBES = 3\r\n"
                         "START LOBE 1\r\nALT = 45\r\nAZ = 180\r\nNSBW = .5\r\nEWBW = 52.5\r\nGAIN = 6\r\n"
                         "END LOBE 1\r\nSTART LOBE 2\r\nALT = -.25\r\n"));
    // RA and DEC are not written, although the reader accepts them.
    EXPECT_FALSE(bytes.contains("RA ="));
    for (AntennaReader reader : {AntennaReader::SkyMap, AntennaReader::Editor}) {
        const AntennaRead read = readAntennaFile(bytes, QStringLiteral("p"), reader, {});
        ASSERT_EQ(read.fault, AntennaFault::None);
        EXPECT_EQ(read.antenna.Name, a.Name);
        EXPECT_EQ(read.antenna.Pic, a.Pic);
        ASSERT_EQ(read.antenna.lobeCountHeld(), 3);
        for (int k = 1; k <= 2; ++k) {
            const Lobe& in = a.Lobes[static_cast<std::size_t>(k)];
            const Lobe& out = read.antenna.Lobes[static_cast<std::size_t>(k)];
            // Compared for exact equality, so the text form may not lose any digits of these
            // values.
            EXPECT_EQ(std::tie(in.NSBW, in.EWBW, in.ALT, in.AZ, in.GAIN),
                      std::tie(out.NSBW, out.EWBW, out.ALT, out.AZ, out.GAIN));
        }
        // The lobe that was counted but not held comes back with both widths at 10.
        EXPECT_EQ(read.antenna.Lobes[3].NSBW, 10.0);
        EXPECT_EQ(read.antenna.Lobes[3].EWBW, 10.0);
    }
}

TEST(LobeOutline, FoldsOverTheZenithAndWrapsAcrossNorth) {
    // The widths are full widths: 20 degrees reaches 10 degrees to each side of the centre at
    // altitude 90, azimuth 30.
    Lobe zenith{20, 20, 90, 30, 0, 0, 0, {}};
    CalcLobeOutline(zenith);
    // Every point lies 10 degrees from the zenith, on the far side where it passed it.
    for (std::size_t t = 0; t < 360; ++t)
        EXPECT_NEAR(zenith.Outline[t].Alt, 80.0, 1e-6) << t;
    // Point 90 is the top of the outline: 90 + 10 = 100 folds back to altitude 80, on the opposite
    // side at 30 + 180 = 210. Point 270 is the bottom, 90 - 10 = 80, and keeps azimuth 30.
    EXPECT_NEAR(zenith.Outline[90].Az1, 210.0, 1e-3);  // y = +10 folded to azimuth + 180
    EXPECT_NEAR(zenith.Outline[270].Az1, 30.0, 1e-3);

    // With no width from east to west the outline shrinks to a line, so both azimuths have to be
    // exactly the centre's.
    Lobe radial{30, 0, 40, 120, 0, 0, 0, {}};
    CalcLobeOutline(radial);
    for (std::size_t t = 0; t < 360; ++t) {
        EXPECT_DOUBLE_EQ(radial.Outline[t].Az1, 120.0);
        EXPECT_DOUBLE_EQ(radial.Outline[t].Az2, 120.0);
    }

    // The centre is 10 degrees short of north and half the width is 20, so part of the outline
    // passes 360 and has to come back as a small azimuth.
    Lobe north{20, 40, 30, 350, 0, 0, 0, {}};
    CalcLobeOutline(north);
    bool crossed = false;
    for (std::size_t t = 0; t < 360; ++t) {
        for (double az : {north.Outline[t].Az1, north.Outline[t].Az2}) {
            EXPECT_GE(az, 0.0);
            EXPECT_LT(az, 360.0);
            crossed = crossed || az < 20.0;
        }
    }
    EXPECT_TRUE(crossed);
    // The extra last point is left at zero, which is why the loops here stop at 359.
    EXPECT_TRUE(north.Outline[360].Alt == 0.0 && north.Outline[360].Az1 == 0.0);

    // Absurd widths end in finite time with azimuths still in range.
    Lobe wide{1e300, -1e300, 0, -1e308, 0, 0, 0, {}};
    CalcLobeOutline(wide);
    for (std::size_t t = 0; t < 360; ++t)
        EXPECT_FALSE(wide.Outline[t].Az1 >= 360.0 || wide.Outline[t].Az1 < 0.0);
}

// Without blanks around the sign, "NAME=Yagi" gives neither a name nor a problem. The marker has
// to be in capitals here too.
TEST(AntennaName, FinderReadsOnlyTheNameLine) {
    struct Case {
        QByteArray bytes;
        QString name, problem;
    } cases[] = {
        {"ANTENNA FILE\r\nNAME = Yagi\r\n", "Yagi", ""},
        {"ANTENNA FILE\r\nNAME=Yagi\r\n", "", ""},
        {"Antenna File\r\nNAME = Yagi\r\n", "", "Not recognized as an antenna file!"},
        {"", "", "Empty Antenna File."},
    };
    for (const Case& c : cases) {
        const AntennaName n = readAntennaName(c.bytes);
        EXPECT_EQ(n.name, c.name) << c.bytes.constData();
        EXPECT_EQ(n.problem, c.problem) << c.bytes.constData();
    }
}

}  // namespace
}  // namespace dorvane::skyviews
