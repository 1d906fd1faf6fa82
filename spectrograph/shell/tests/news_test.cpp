/*
 * Tests the news check at two levels: plain functions that read a version, an issue date or a link
 * out of a text, and whole checks run against a local HTTP server. The fixture wires the object
 * under test to in-memory settings, scripted prompts, a recording launcher and a recording screen,
 * so a test prepares the state, starts a check and then reads the effects from those fakes. A
 * check goes on after its call returns, so the tests wait until it reports that it is no longer
 * running. Flags in the run state, set while a fetch is pending, end it early.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/fakes/fake_processes.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "platform/http_get.h"
#include "spectrograph/shell/news.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/settings_title.h"
#include "tests/support/http_server.h"
#include "tests/support/wait_until.h"

namespace spectrograph::shell {
namespace {

// Builds a text in the layout the checks read: the version line, the line with the issue date,
// then the rest. The arg overload with several strings fills all places in one pass, so a percent
// sign inside a value is not taken for another place.
QString news(const char* version, const char* date, const char* rest = "") {
    return QStringLiteral("Latest Zidizedaduve version: %1\r\nZidizedaduve News %2\r\n%3")
        .arg(QString::fromLatin1(version), QString::fromLatin1(date), QString::fromLatin1(rest));
}

TEST(News, VersionOfTheTextIsComparedWithTheProgramsOwn) {
    struct Case {
        QString text;
        ProgramVersion own;
        VersionVerdict verdict;
    };
    // Parts compare as numbers from the major one down: 12.10.3 is newer than 12.9.7 although "10"
    // sorts before "9" as text, and 2.9.9 is older than 3.5.2 because the major part decides. A
    // program newer than the text gets NotSaid, not Latest. So does a version line without its
    // line end, and a text with no version.
    const Case cases[] = {
        {news("3.5.2", "2024-01-01"), {3, 5, 2}, VersionVerdict::Latest},
        {news("3.5.2", "2024-01-01"), {3, 5, 1}, VersionVerdict::Outdated},
        {news("3.5.2", "2024-01-01"), {3, 6, 0}, VersionVerdict::NotSaid},
        {news("3.5.2", "2024-01-01"), {2, 9, 9}, VersionVerdict::Outdated},
        {news("3.5.2", "2024-01-01"), {4, 0, 0}, VersionVerdict::NotSaid},
        {news("12.10.3", "2024-01-01"), {12, 9, 7}, VersionVerdict::Outdated},
        {QStringLiteral("Latest Zidizedaduve version: 3.5.2"), {1, 0, 0}, VersionVerdict::NotSaid},
        {QStringLiteral("no version here\r\n"), {1, 0, 0}, VersionVerdict::NotSaid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compareNewsVersion(c.text, c.own), c.verdict)
            << c.text.toStdString() << " against " << c.own.major << '.' << c.own.minor << '.'
            << c.own.revision;
}

TEST(News, IssueDateFollowsItsMarkOrTheEighteenthCharacter) {
    // The date is ten characters long, so the word after it is left off.
    EXPECT_EQ(newsIssueDate(news("1.0.0", "2024-06-30 extra")), QStringLiteral("2024-06-30"));
    // With no mark in the text, ten characters are taken from the eighteenth on: the digits are
    // characters 1 to 10 and a to h are 11 to 18, so the result starts at h.
    EXPECT_EQ(newsIssueDate(QStringLiteral("0123456789abcdefghijklmnopq")), QStringLiteral("hijklmnopq"));
}

TEST(News, OnlyAnInstallerOnTheNewsHostGoesToTheUpdater) {
    using Kind = NewsLink::Kind;
    const QString host = QStringLiteral("news.example.org");
    struct Case {
        const char* selection;
        Kind kind;
    };
    // An installer needs http or https, exactly the given host and an address ending in ".exe" in
    // lower case. The scheme may be in capitals, and blanks around the selection are dropped. A
    // longer host, a user name, another port or a query makes the link a Page. Text that does not
    // pass as a web address, such as one with a blank inside, is None.
    const Case cases[] = {
        {"http://news.example.org/spec/Setup.exe", Kind::Installer},
        {"  HTTPS://news.example.org/spec/Setup.exe ", Kind::Installer},
        {"http://news.example.org/spec/Setup.EXE", Kind::Page},
        {"http://news.example.org.evil.net/Setup.exe", Kind::Page},
        {"http://evil.net/news.example.org/Setup.exe", Kind::Page},
        {"http://news.example.org@evil.net/Setup.exe", Kind::Page},
        {"http://user@news.example.org/Setup.exe", Kind::Page},
        {"http://news.example.org:8080/Setup.exe", Kind::Page},
        {"http://news.example.org/Setup.exe?x=1", Kind::Page},
        {"http://example.org/page.html", Kind::Page},
        {"http://a.b", Kind::None},  // shorter than 13
        {"ftp://news.example.org/Setup.exe", Kind::None},
        {"http://news.example.org/a b.exe", Kind::None},
        {"http://.example.org/y.exe", Kind::None},  // first "." too early
        {"Setup.exe", Kind::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classifyNewsSelection(QString::fromLatin1(c.selection), host).kind, c.kind) << c.selection;
    // The port is part of the host that is compared: here both sides carry 4242, whereas 8080
    // above met a host given without a port.
    EXPECT_EQ(classifyNewsSelection(QStringLiteral("http://127.0.0.1:4242/spec/u.exe"),
                                    QStringLiteral("127.0.0.1:4242"))
                  .kind,
              Kind::Installer);
}

// One object takes the roles of screen, busy pointer and log, which is why the fixture passes it
// three times. Log lines are dropped, the busy state and the status keep their last value, and
// shown keeps each call in order with its from-disk flag.
class RecordingScreen : public NewsScreen, public state::BusyPointer, public state::SessionLog {
public:
    void setBusyPointer(bool busy) override { busyNow = busy; }
    void showStatusText(const QString& text) override { status = text; }
    void AddtoLog(const QString&) override {}
    void setLastNamedRoutine(const QString&) override {}
    void showNews(const QString& text, bool fromDisk) override { shown.append({text, fromDisk}); }

    bool busyNow = false;
    QString status;
    QList<QPair<QString, bool>> shown;
};

class NewsCheckTest : public ::testing::Test {
protected:
    // The host given to the check and the installer address contain the server's port, so a test
    // cannot go on without a listening server.
    void SetUp() override { ASSERT_TRUE(server.isListening()); }

    // Builds the check on first use and returns the same object afterwards, so overlapping calls
    // in a test meet the same running fetch. The callbacks capture the fixture and read the
    // connected flag when they are called, so a test can change it between checks. The program's
    // own version is 3.5.1, which a text naming 3.5.2 makes outdated.
    NewsCheck& check() {
        if (!m_check)
            m_check = std::make_unique<NewsCheck>(NewsServices{
                *http, settings, prompts, launcher, run, screen, [this] { return dir.path(); },
                [this] { return connected; }, QStringLiteral("/opt/suite/bin/updater"), [this] { ++exits; },
                QStringLiteral("127.0.0.1:%1").arg(server.port()), ProgramVersion{3, 5, 1}, screen, screen});
        return *m_check;
    }
    void serve(const QString& text) {
        server.route(QStringLiteral("/spec/spectrographnews.txt"), 200, text.toLatin1());
    }
    // Pass 0 for the check at start and 1 for the one from the menu. A failed ASSERT leaves just
    // this helper, so the calling test goes on after a failed wait, with the failure recorded.
    void runCheck(int howto) {
        check().CheckForNews(howto);
        ASSERT_TRUE(support::waitUntil([&] { return !check().checking(); }));
    }
    // The default text marks a key that was never written; an empty result could not be told from
    // a stored empty value.
    QString setting(const char* key) {
        return settings.value(state::kSettingsApp, state::kSettingsSection, QString::fromLatin1(key),
                              QStringLiteral("<unset>"));
    }
    // The result is empty both when the file cannot be opened and when it has no content.
    QByteArray localCopy() const {
        QFile f(dir.filePath(kNewsLocalCopy));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    support::HttpTestServer server;
    std::unique_ptr<platform::HttpGet> http = platform::makeHttpGet();
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    platform::fakes::RecordingProcessLauncher launcher;
    state::RunState run;
    RecordingScreen screen;
    bool connected = true;
    int exits = 0;
    // Declared last so that it is destroyed first, while the server, the fakes and the flags its
    // callbacks read still exist. A new member that the check uses belongs above it.
    std::unique_ptr<NewsCheck> m_check;
};

TEST_F(NewsCheckTest, AutomaticCheckShowsEachIssueOnceAndTheMenuAlways) {
    const QString text = news("3.5.2", "2024-06-30", "Get http://127.0.0.1/x.exe\r\n");
    serve(text);
    runCheck(0);
    ASSERT_EQ(screen.shown.size(), 1);
    EXPECT_EQ(screen.shown[0].first, text);
    // False marks a text from the server, true one from the local copy.
    EXPECT_FALSE(screen.shown[0].second);
    EXPECT_EQ(screen.status, QStringLiteral("You do not have the latest version of Zidizedaduve installed"));
    EXPECT_EQ(setting("LastNewsDate"), QStringLiteral("2024-06-30"));
    EXPECT_EQ(localCopy(), text.toLatin1() + "\r\n");
    EXPECT_FALSE(screen.busyNow);

    // The issue date equals the stored 2024-06-30, so the text is fetched again but not shown.
    runCheck(0);
    EXPECT_EQ(screen.shown.size(), 1) << "the same issue is not shown twice at start";

    // A menu check while the one at start still runs shows its answer, once.
    check().CheckForNews(0);
    // This call joins the running fetch instead of starting its own: the requests come to 3, one
    // for each of the two earlier checks and one for this pair. The menu's request shows the
    // answer although its date is already stored.
    check().CheckForNews(1);
    ASSERT_TRUE(support::waitUntil([&] { return !check().checking(); }));
    ASSERT_EQ(screen.shown.size(), 2);
    EXPECT_EQ(server.requestCount(QStringLiteral("/spec/spectrographnews.txt")), 3);

    settings.setValue(state::kSettingsApp, state::kSettingsSection, QStringLiteral("LastNewsDate"),
                      QStringLiteral("2024-06-30"));
    // A newer issue asked for from the menu is shown but leaves the stored date at 2024-06-30, so
    // for the check at start it still counts as not yet seen.
    serve(news("3.5.2", "2024-07-31"));
    runCheck(1);
    ASSERT_EQ(screen.shown.size(), 3);
    EXPECT_EQ(setting("LastNewsDate"), QStringLiteral("2024-06-30"))
        << "only the check at start notes the issue";
    EXPECT_EQ(server.requestCount(QStringLiteral("/spec/spectrographnews.txt")), 4);
}

TEST_F(NewsCheckTest, WithoutTheServerTheMenuCheckShowsTheLocalCopy) {
    const QByteArray copy =
        "Latest Zidizedaduve version: 3.5.1\r\nZidizedaduve News 2024-01-02\r\nOld news\r\n";
    {
        // The inner block destroys the QFile, which closes it and writes out its buffer before a
        // check reads the copy.
        QFile f(dir.filePath(kNewsLocalCopy));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(copy);
    }
    connected = false;
    runCheck(0);
    EXPECT_TRUE(screen.shown.isEmpty()) << "the check at start stays silent offline";

    // In the same offline state the menu check falls back to the disk. The copy names 3.5.1, equal
    // to the program's own version, hence the other status text.
    runCheck(1);
    ASSERT_EQ(screen.shown.size(), 1);
    EXPECT_EQ(screen.shown[0].first.toLatin1(), copy);
    EXPECT_TRUE(screen.shown[0].second);
    EXPECT_EQ(screen.status, QStringLiteral("You have the latest version of Zidizedaduve installed"));
    EXPECT_EQ(setting("LastNewsDate"), QStringLiteral("<unset>"));
    EXPECT_EQ(localCopy(), copy + "\r\n") << "the copy is written back";

    // A server that does not answer is abandoned on Escape; with no copy the loading error shows.
    QFile::remove(dir.filePath(kNewsLocalCopy));
    connected = true;
    server.neverAnswer(QStringLiteral("/spec/spectrographnews.txt"));
    prompts.expectMessage(platform::MsgResult::Ok);
    check().CheckForNews(1);
    // Escape is set once the request has arrived, so that it ends a fetch in progress. The check
    // clears the flag again, so the same key press cannot end a later one.
    ASSERT_TRUE(support::waitUntil([&] { return server.requestCount() > 0; }));
    run.EscPressed = true;
    ASSERT_TRUE(support::waitUntil([&] { return !check().checking(); }));
    EXPECT_FALSE(run.EscPressed);
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_TRUE(prompts.asked()[0].text.startsWith(
        QStringLiteral("There was an error loading Zidizedaduve News fom disk.\r\n")));
    EXPECT_EQ(screen.shown.size(), 1);
}

TEST_F(NewsCheckTest, AFetchStillRunningAtExitShowsAndAsksNothing) {
    server.neverAnswer(QStringLiteral("/spec/spectrographnews.txt"));
    check().CheckForNews(1);
    ASSERT_TRUE(support::waitUntil([&] { return server.requestCount() > 0; }));
    // Quitting ends the fetch without the loading error that Escape led to above, though there is
    // no local copy here either. The busy pointer is still taken back.
    run.Quitting = true;
    ASSERT_TRUE(support::waitUntil([&] { return !check().checking(); }));
    EXPECT_TRUE(screen.shown.isEmpty());
    EXPECT_FALSE(screen.busyNow);

    // The second half destroys the check while its fetch is open, which must leave the screen
    // untouched. The request count runs on over both halves, so more than 1 means that the second
    // request has arrived.
    run.Quitting = false;
    check().CheckForNews(1);
    ASSERT_TRUE(support::waitUntil([&] { return server.requestCount() > 1; }));
    m_check.reset();  // the scripted prompts fail the test on any question
    EXPECT_TRUE(screen.shown.isEmpty());
}

TEST_F(NewsCheckTest, AChosenInstallerIsHandedToTheUpdaterAsItsOwnArgument) {
    const QString installer = QStringLiteral("http://127.0.0.1:%1/spec/Setup.exe").arg(server.port());
    prompts.expectMessage(platform::MsgResult::Cancel);
    EXPECT_EQ(check().followLink(installer), NewsCheck::LinkOutcome::Cancelled);
    EXPECT_TRUE(launcher.launches().isEmpty());

    // On Ok the updater gets "|U" and the address as two separate list items, so the address stays
    // whole. The exit callback then runs once.
    prompts.expectMessage(platform::MsgResult::Ok);
    EXPECT_EQ(check().followLink(installer), NewsCheck::LinkOutcome::UpdateStarted);
    ASSERT_EQ(launcher.launches().size(), 1);
    EXPECT_EQ(launcher.launches()[0].program, QStringLiteral("/opt/suite/bin/updater"));
    EXPECT_EQ(launcher.launches()[0].arguments, (QStringList{"|U", installer}));
    EXPECT_EQ(exits, 1);

    // This address ends in ".EXE;rm", not in ".exe", so it counts as a Page: it is opened, and the
    // number of updater starts stays at 1.
    prompts.expectMessage(platform::MsgResult::Ok);
    EXPECT_EQ(check().followLink(QStringLiteral("http://127.0.0.1:%1/spec/SETUP.EXE;rm").arg(server.port())),
              NewsCheck::LinkOutcome::PageOpened);
    EXPECT_EQ(launcher.launches().size(), 1);
    EXPECT_EQ(launcher.opened().size(), 1);

    launcher.failStarts = true;
    // Two answers are needed: one for the question about the installer and one for the message
    // after the failed start. The exit count of 1 comes from the successful start above.
    prompts.expectMessage(platform::MsgResult::Ok);
    prompts.expectMessage(platform::MsgResult::Ok);
    EXPECT_EQ(check().followLink(installer), NewsCheck::LinkOutcome::Cancelled);
    EXPECT_EQ(exits, 1) << "the program stays when the updater cannot start";
    EXPECT_EQ(check().followLink(QStringLiteral("short")), NewsCheck::LinkOutcome::Nothing);
}

}  // namespace
}  // namespace spectrograph::shell
