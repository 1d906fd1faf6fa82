// vostra-cli run as a user runs it: a site or day the class cannot compute is refused.

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

namespace {

struct CliRun {
    int exitCode = -1;
    QString out, err;
};

CliRun runCli(const QStringList& arguments) {
    QProcess cli;
    cli.start(QStringLiteral(VOSTRA_CLI_FILE), arguments);
    CliRun r;
    if (!cli.waitForFinished(60000) || cli.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = cli.exitCode();
    r.out = QString::fromLocal8Bit(cli.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(cli.readAllStandardError());
    return r;
}

TEST(VostraCli, RefusesASiteOrDayItCannotCompute) {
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
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
}

TEST(VostraCli, EdgesOfTheRangesAndTheReformAreComputed) {
    const QStringList accepted[] = {
        {"--lat", "90", "--lng", "360", "--date", "2024-03-05"},
        {"--lat", "-90", "--lng", "0", "--date", "1582-10-04"},
        {"--lat", "51.5", "--lng", "0.5", "--date", "1582-10-15"},
    };
    for (const QStringList& arguments : accepted) {
        const CliRun r = runCli(arguments);
        EXPECT_EQ(r.exitCode, 0) << arguments.join(u' ').toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith(QLatin1String("Site "))) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QLatin1String("Jupiter"))) << r.out.toStdString();
    }
}

}  // namespace
