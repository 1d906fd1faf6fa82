// vostra-cli run as a user runs it: a site or day the class cannot compute is refused.

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

namespace {

// A run that never started, timed out or crashed keeps exitCode at -1 with both texts empty, so it
// matches neither the 2 nor the 0 that the tests expect.
struct CliRun {
    int exitCode = -1;
    QString out, err;
};

CliRun runCli(const QStringList& arguments) {
    QProcess cli;
    // The arguments go to the program as a list with no shell between, so "1582-10-14 12:00"
    // arrives as one argument with its space.
    cli.start(QStringLiteral(VOSTRA_CLI_FILE), arguments);
    CliRun r;
    // waitForFinished gives false both when the program could not be started and when 60 seconds
    // pass. QProcess has a meaningful exit code only after a normal exit, so that is checked
    // before exitCode is read.
    if (!cli.waitForFinished(60000) || cli.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = cli.exitCode();
    r.out = QString::fromLocal8Bit(cli.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(cli.readAllStandardError());
    return r;
}

TEST(VostraCli, RefusesASiteOrDayItCannotCompute) {
    // Each row has one bad option. NaN has its own row because it compares false with both ends of
    // a range, so a plain "below or above" check would let it through. The two 1582 dates are the
    // first and last of the ten days dropped by the Gregorian reform.
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{"--lat", "95"}, "latitude 95 is out of range"},
        {{"--lat", "-95"}, "latitude -95 is out of range"},
        {{"--lat", "nan"}, "latitude nan is out of range"},
        {{"--lat", "-inf"}, "latitude -inf is out of range"},
        {{"--lng", "400"}, "longitude 400 is out of range"},
        {{"--lng", "inf"}, "longitude inf is out of range"},
        {{"--lng", "-1"}, "longitude -1 is out of range"},
        {{"--date", "1582-10-05"}, "1582-10-05 does not exist"},
        {{"--date", "1582-10-14 12:00"}, "1582-10-14 12:00 does not exist"},
    };
    for (const auto& c : cases) {
        const CliRun r = runCli(c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
        // A refusal writes to stderr alone, so a script reading stdout gets no partial result.
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
}

// An impossible date names the field and the range it must be in, like the other refusals.
TEST(VostraCli, ImpossibleDatesNameTheFieldAndItsRange) {
    // The February rows cover the leap year rule: 2024 has 29 days, 2023 has 28, and 1900 has 28
    // because it divides by 100 but not by 400. Messages repeat the field as typed, so "2024-0-01"
    // reports month 0, not 00.
    const struct {
        const char* date;
        const char* message;
    } cases[] = {
        {"2024-02-30", "day 30 in 2024-02-30 is out of range: give 1 to 29 for 2024-02"},
        {"2023-02-29", "day 29 in 2023-02-29 is out of range: give 1 to 28 for 2023-02"},
        {"1900-02-29", "day 29 in 1900-02-29 is out of range: give 1 to 28 for 1900-02"},
        {"2024-04-31", "day 31 in 2024-04-31 is out of range: give 1 to 30 for 2024-04"},
        {"2024-01-00", "day 00 in 2024-01-00 is out of range: give 1 to 31 for 2024-01"},
        {"2024-13-01", "month 13 in 2024-13-01 is out of range: give 1 to 12"},
        {"2024-0-01", "month 0 in 2024-0-01 is out of range: give 1 to 12"},
        {"99999-01-01", "year 99999 in 99999-01-01 is out of range: give 0100 to 9999, four digits"},
        {"0099-12-31", "year 0099 in 0099-12-31 is out of range: give 0100 to 9999, four digits"},
        {"2024-06-21 24:00", "hour 24 in 2024-06-21 24:00 is out of range: give 0 to 23"},
        {"2024-06-21 12:60", "minute 60 in 2024-06-21 12:60 is out of range: give 00 to 59, two digits"},
        {"2024-06-21 12:00:61",
         "second 61 in 2024-06-21 12:00:61 is out of range: give 00 to 59, two digits"},
        {"21/06/2024", "date \"21/06/2024\" is not yyyy-mm-dd [hh:mm[:ss]]"},
        {"tomorrow", "date \"tomorrow\" is not yyyy-mm-dd [hh:mm[:ss]]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        const CliRun r = runCli({QStringLiteral("--date"), QString::fromLatin1(c.date)});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
        // The refusal must come from the date check with its range, not as a general conversion
        // error.
        EXPECT_FALSE(r.err.contains(QLatin1String("Type mismatch"))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
}

TEST(VostraCli, EdgesOfTheRangesAndTheReformAreComputed) {
    // Both ends of each range are valid, as are the days on either side of the 1582 gap. The last
    // two rows give no site, so the program must run without --lat and --lng.
    const QStringList accepted[] = {
        {"--lat", "90", "--lng", "360", "--date", "2024-03-05"},
        {"--lat", "-90", "--lng", "0", "--date", "1582-10-04"},
        {"--lat", "51.5", "--lng", "0.5", "--date", "1582-10-15"},
        {"--date", "2024-02-29"},
        {"--date", "2000-02-29 23:59:59"},
    };
    for (const QStringList& arguments : accepted) {
        const CliRun r = runCli(arguments);
        EXPECT_EQ(r.exitCode, 0) << arguments.join(u' ').toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith(QLatin1String("Site "))) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QLatin1String("Jupiter"))) << r.out.toStdString();
    }
}

}  // namespace
