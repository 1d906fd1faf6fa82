/*
 * Drives the publisher's worker step by step over a fake HTTP client and a manual clock, so no
 * test waits for real time. A test posts requests with the worker's u-methods, plays the command
 * timer with ticks(), and hands in a reply with answer(). The results are then read from the texts
 * and published flag in RecordingCaller, from the worker's display and from the list of requested
 * URLs. A request needs its ticks before it can be answered, while one already queued behind it
 * starts when the running one finishes.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QUrlQuery>

#include "platform/fakes/fake_http_get.h"
#include "platform/fakes/manual_clock.h"
#include "velisto/publisher_text.h"
#include "velisto/publisher_worker.h"

using namespace velisto;
using platform::HttpResult;
using Outcome = platform::HttpResult::Outcome;

namespace {

// Keeps the worker's messages in order of arrival. Both flags are public so that a test can set
// the state the worker finds, then check what the worker made of it.
class RecordingCaller : public PublisherCaller {
public:
    bool refreshEnabled = false;
    bool published = false;
    QStringList texts;

    bool RefreshEnabled() const override { return refreshEnabled; }
    bool IsPublished() const override { return published; }
    void setIsPublished(bool value) override { published = value; }
    void AcceptMsg(const QString& text) override { texts << text; }
    // Changes the worker's text in place. ServerListReplies expects this header in the display
    // too, so the display has to be built from the text after this call.
    void SetServerList(QString& text) override {
        text = QStringLiteral("iGETSERVERLIST = \r\n") + text;
        texts << text;
    }
};

class WorkerTest : public ::testing::Test {
protected:
    WorkerTest() {
        // Holds each request open until finishNext(), which lets a test look at the worker while a
        // transfer is running.
        http.autoFinish = false;
        worker.SetCaller(&caller);
        worker.iURL = QStringLiteral("http://127.0.0.1:9/cgi-bin/quillet.cgi");
        worker.iFindIPurl = QStringLiteral("http://127.0.0.1:9/ip");
        worker.iLocalName = QStringLiteral("Alpha Obs");
        worker.iInternetIP = QStringLiteral("192.0.2.1");
        worker.SetLocalServerPort(3627);
    }

    static WorkerConfig config() {
        WorkerConfig c;
        c.defaultLocatorUrl = QStringLiteral("http://127.0.0.1:9/default.cgi");
        c.defaultFindIpUrl = QStringLiteral("http://127.0.0.1:9/default-ip");
        c.keepAliveTickMs = 3600 * 1000;  // ticks are driven by the tests
        return c;
    }

    void ticks(int n) {
        for (int i = 0; i < n; ++i)
            worker.commandTick();
    }
    // Answers the running request and lets a queued one start.
    void answer(const HttpResult& r) {
        http.queueResult(r);
        http.finishNext();
        QCoreApplication::processEvents();
    }
    static HttpResult body(const char* text) {
        HttpResult r;
        r.outcome = Outcome::Ok;
        r.status = 200;
        r.body = QByteArray(text);
        return r;
    }
    // The same error text goes with every outcome, so a case that expects TIMEOUT also shows that
    // this text is left out there.
    static HttpResult outcome(Outcome o) {
        HttpResult r;
        r.outcome = o;
        r.error = QStringLiteral("transfer failed");
        return r;
    }
    // Needs at least one request made. For a URL without a query, such as the server list, the
    // result is empty.
    QString lastAction() const {
        return QUrlQuery(http.requested().last()).queryItemValue(QStringLiteral("action"));
    }

    platform::fakes::FakeHttpGet http;
    platform::fakes::ManualClock clock{QDateTime(QDate(2024, 3, 5), QTime(6, 7, 8), Qt::UTC)};
    bool connected = true;
    // Members are built in the order declared, so http, clock and connected must stand above the
    // worker that uses them. The lambda reads connected at each call, so a test can cut the
    // connection after the worker exists.
    PublisherWorker worker{http, clock, [this](const QUrl&) { return connected; }, config()};
    RecordingCaller caller;
};

TEST_F(WorkerTest, RequestStartsOnTheSecondTick) {
    worker.uGetServerList();
    // The timer runs from the posting of the request until it is sent, and is off again after the
    // second tick.
    EXPECT_TRUE(worker.commandTimer().isActive());
    ticks(1);
    EXPECT_TRUE(http.requested().isEmpty());
    ticks(1);
    ASSERT_EQ(http.requested().size(), 1);
    EXPECT_EQ(http.requested().first().toString(), QStringLiteral("http://127.0.0.1:9/cgi-bin/quillet.cgi"));
    EXPECT_FALSE(worker.commandTimer().isActive());
    EXPECT_EQ(http.lastLimits().totalTimeoutMs, 15000);
    // 1 << 20 is 1,048,576 bytes.
    EXPECT_EQ(http.lastLimits().maxBytes, 1 << 20);
    EXPECT_EQ(worker.display().Text1, QStringLiteral("   Getting Server List"));
    EXPECT_EQ(worker.display().LBLT, QStringLiteral("2024 03 05 06:07:08"));
}

TEST_F(WorkerTest, LaterRequestsQueueInOrderAndDuplicatesCoalesce) {
    // Four requests are posted in this test but three go out, since the second login merges with
    // the one still waiting. The order stays login, list, logout.
    worker.uPublish(false);
    ticks(1);
    worker.uGetServerList();
    worker.uPublish(false);  // already waiting
    ticks(2);
    ASSERT_EQ(http.requested().size(), 1);
    EXPECT_EQ(lastAction(), QStringLiteral("login"));
    EXPECT_EQ(http.lastLimits().totalTimeoutMs, 10000);

    // A request posted while one runs waits for it; nothing is cancelled.
    worker.uUnPublish();
    ticks(2);
    EXPECT_EQ(http.requested().size(), 1);
    answer(body("Server Registered Successfully"));
    // The reply alone starts the next request; no further ticks are needed.
    ASSERT_EQ(http.requested().size(), 2);
    EXPECT_TRUE(http.requested().last().query().isEmpty());  // the list
    answer(body("1|192.0.2.1|3627|Alpha Obs|d<br>"));
    ASSERT_EQ(http.requested().size(), 3);
    EXPECT_EQ(lastAction(), QStringLiteral("logout"));
    answer(body("Logout Successful"));
    EXPECT_EQ(http.requested().size(), 3);
    EXPECT_EQ(caller.texts,
              (QStringList{QStringLiteral("iPUBLISH = PUBLISHED"),
                           QStringLiteral("iGETSERVERLIST = \r\n1|192.0.2.1|3627|Alpha Obs|d<br>"),
                           QStringLiteral("iUNPUBLISH = UNPUBLISHED")}));
}

TEST_F(WorkerTest, ServerListIsReadAsWindows1252) {
    worker.uGetServerList();
    ticks(2);
    ASSERT_EQ(http.requested().size(), 1);
    // The bytes E9 and 80 must arrive as U+00E9 and U+20AC. Latin-1 would turn 80 into a control
    // character, and in UTF-8 neither byte is valid here. The space and the bar also end the hex
    // escapes, which would otherwise take in any hex digits that follow.
    answer(body("1|192.0.2.1|3627|Caf\xe9 \x80|d<br>"));
    EXPECT_EQ(caller.texts,
              QStringList{QStringLiteral("iGETSERVERLIST = \r\n1|192.0.2.1|3627|Caf\u00e9 \u20ac|d<br>")});
}

TEST_F(WorkerTest, LoginAndRefreshReplies) {
    // Only a reply that reports success or failure moves the published flag. Unknown text, a busy
    // locator and a failed transfer leave it as it was, which is why publishedBefore differs
    // between rows. A successful login is reported as PUBLISHED, while a refresh passes on the
    // locator's own words.
    struct Case {
        bool refresh;
        HttpResult result;
        bool publishedBefore;
        const char* text;
        bool publishedAfter;
    } cases[] = {
        {false, body("<p>Server Registered Successfully</p>"), false, "iPUBLISH = PUBLISHED", true},
        {false, body("Registration failed: bad port"), true, "iPUBLISH = Registration failed: bad port",
         false},
        {false, body("Something else"), true, "iPUBLISH = Something else", true},
        {false, outcome(Outcome::TimedOut), true, "iPUBLISH = TIMEOUT", true},
        {false, outcome(Outcome::NetworkError), true, "iPUBLISH = FAILED - transfer failed", true},
        {false, outcome(Outcome::TooLarge), false, "iPUBLISH = FAILED - transfer failed", false},
        {true, body("Refreshed successfully"), false, "iREFRESH = Refreshed successfully", true},
        {true, body("Refresh failed"), true, "iREFRESH = Refresh failed", false},
        {true, body("ILS Busy"), true, "iREFRESH = ILS Busy", true},
        {true, outcome(Outcome::TimedOut), true, "iREFRESH = TIMEOUT", true},
        {true, outcome(Outcome::HttpError), false, "iREFRESH = FAILED - transfer failed", false},
    };
    for (const auto& c : cases) {
        // The cases share one worker and one caller, so the texts and the flag are reset for each
        // row.
        caller.texts.clear();
        caller.published = c.publishedBefore;
        if (c.refresh)
            worker.uRefreshServer();
        else
            worker.uPublish(false);
        ticks(2);
        EXPECT_EQ(lastAction(), c.refresh ? QStringLiteral("refresh") : QStringLiteral("login"));
        answer(c.result);
        EXPECT_EQ(caller.texts, QStringList{QString::fromLatin1(c.text)});
        EXPECT_EQ(caller.published, c.publishedAfter) << c.text;
    }
}

TEST_F(WorkerTest, LogoutReplies) {
    // Only the success reply clears the flag; after a busy, unknown or failed answer the server
    // still counts as published.
    struct Case {
        HttpResult result;
        QStringList texts;
        bool publishedAfter;
    } cases[] = {
        {body("Logout Successful"), {QStringLiteral("iUNPUBLISH = UNPUBLISHED")}, false},
        {body("ILS Busy, try later"), {QStringLiteral("iUNPUBLISH = BUSY\"")}, true},
        {body("who are you"), {QStringLiteral("iUNPUBLISH = FAILED")}, true},
        {outcome(Outcome::TimedOut), {QStringLiteral("iUNPUBLISH = TIMEOUT")}, true},
        {outcome(Outcome::NetworkError), {QStringLiteral("iUNPUBLISH = FAILED - transfer failed")}, true},
    };
    connected = false;  // a logout does not ask
    for (const auto& c : cases) {
        caller.texts.clear();
        caller.published = true;
        worker.uUnPublish();
        ticks(2);
        answer(c.result);
        EXPECT_EQ(caller.texts, c.texts);
        EXPECT_EQ(caller.published, c.publishedAfter);
    }
    // The closing quote is part of the message: 10 characters for the keyword, 3 for " = ", 4 for
    // BUSY and 1 for the quote make 18.
    EXPECT_EQ(QStringLiteral("iUNPUBLISH = BUSY\"").size(), 18);
    EXPECT_EQ(http.requested().size(), 5);  // a busy locator is not asked again
}

TEST_F(WorkerTest, ServerListReplies) {
    // An empty body is a valid answer meaning that no server is listed, not a failure. The caller
    // gets the list with its bars and <br> marks as received, while the display gets the spaced
    // form with line breaks.
    struct Case {
        HttpResult result;
        QStringList texts;
        const char* shown;
    } cases[] = {
        {body(""), {QStringLiteral("iGETSERVERLIST = NONE PUBLISHED")}, "   No Servers Published."},
        {outcome(Outcome::TimedOut),
         {QStringLiteral("iGETSERVERLIST = TIMEOUT")},
         "   Timed out getting list "},
        {outcome(Outcome::NetworkError),
         {QStringLiteral("iGETSERVERLIST = FAILED - transfer failed")},
         "   transfer failed"},
        {body("1|192.0.2.9|3627|Gamma|dish<br>"),
         {QStringLiteral("iGETSERVERLIST = \r\n1|192.0.2.9|3627|Gamma|dish<br>")},
         "iGETSERVERLIST = \r\n1  |  192.0.2.9  |  3627  |  Gamma  |  dish\r\n"},
    };
    for (const auto& c : cases) {
        caller.texts.clear();
        caller.published = true;
        worker.uGetServerList();
        ticks(2);
        answer(c.result);
        EXPECT_EQ(caller.texts, c.texts);
        EXPECT_EQ(worker.display().Text1, QString::fromLatin1(c.shown));
        // The flag stays set even though none of these lists contains Alpha Obs, so fetching a
        // list does not decide whether this server is published.
        EXPECT_TRUE(caller.published);
    }
}

TEST_F(WorkerTest, EchoRepliesSetOnlyValidAddresses) {
    struct Case {
        HttpResult result;
        QStringList texts;
        const char* address;
    } cases[] = {
        {body("<html><body>Current IP Address: 192.0.2.7</body></html>"),
         {QStringLiteral("iGETINTERNETIP = 192.0.2.7")},
         "192.0.2.7"},
        {body("198.51.100.4\n"), {QStringLiteral("iGETINTERNETIP = 198.51.100.4")}, "198.51.100.4"},
        {body("<body>Current IP Address: nobody</body></html>"),
         {QStringLiteral("iGETINTERNETIP = 198.51.100.4")},
         "198.51.100.4"},
        // A failed transfer still answers, with the address known so far.
        {outcome(Outcome::TimedOut), {QStringLiteral("iGETINTERNETIP = 198.51.100.4")}, "198.51.100.4"},
        {outcome(Outcome::NetworkError), {QStringLiteral("iGETINTERNETIP = 198.51.100.4")}, "198.51.100.4"},
    };
    for (const auto& c : cases) {
        caller.texts.clear();
        worker.uGetInternetIP();
        ticks(2);
        // The request carries a bare question mark after the configured address.
        EXPECT_EQ(http.requested().last().toString(), QStringLiteral("http://127.0.0.1:9/ip?"));
        answer(c.result);
        EXPECT_EQ(caller.texts, c.texts);
        EXPECT_EQ(worker.iInternetIP, QString::fromLatin1(c.address));
    }
    // The label shows the text last taken from a reply, even one refused as an address. It dates
    // from the third row, as the two failed transfers after it left the label alone.
    EXPECT_EQ(worker.display().LBLwanIP, QStringLiteral("WAN IP: nobody"));

    // With no address known yet, the failure is named as the other requests name theirs.
    const std::pair<Outcome, const char*> unknown[] = {
        {Outcome::TimedOut, "iGETINTERNETIP = TIMEOUT"},
        {Outcome::NetworkError, "iGETINTERNETIP = FAILED - transfer failed"}};
    for (const auto& [failure, text] : unknown) {
        // Must be cleared for each failure, since a known address would be reported in place of
        // the reason.
        worker.iInternetIP.clear();
        caller.texts.clear();
        worker.uGetInternetIP();
        ticks(2);
        answer(outcome(failure));
        EXPECT_EQ(caller.texts, QStringList{QString::fromLatin1(text)});
        EXPECT_TRUE(worker.iInternetIP.isEmpty());
    }
}

TEST_F(WorkerTest, EmptyAddressesFallBackToTheSettings) {
    // The constructor filled both addresses; clearing them makes the worker use the defaults from
    // config() when it sends.
    worker.iURL.clear();
    worker.iFindIPurl.clear();
    worker.uGetServerList();
    ticks(2);
    answer(body(""));
    worker.uGetInternetIP();
    ticks(2);
    answer(body("192.0.2.3"));
    ASSERT_EQ(http.requested().size(), 2);
    EXPECT_EQ(http.requested()[0].toString(), QStringLiteral("http://127.0.0.1:9/default.cgi"));
    EXPECT_EQ(http.requested()[1].toString(), QStringLiteral("http://127.0.0.1:9/default-ip?"));
}

// Without a connection nothing is requested, and every request is still answered, with the reason.
TEST_F(WorkerTest, NoConnectionRequestsNothingAndAnswersEveryRequest) {
    connected = false;
    // A failed address request answers with a known address if there is one, so it is cleared to
    // bring out the reason.
    worker.iInternetIP.clear();
    worker.iWebPageURL = QStringLiteral("http://127.0.0.1:9/page");
    worker.iTag = QStringLiteral("news");
    worker.uGetInternetIP();
    worker.uGetServerList();
    worker.uPublish(false);
    worker.uRefreshServer();
    worker.uGetWebPage();
    ticks(2);
    // Five requests are waiting. Ten rounds leave room for each to be answered in an event turn of
    // its own.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(http.requested().isEmpty());
    EXPECT_EQ(caller.texts,
              (QStringList{QStringLiteral("iGETINTERNETIP = FAILED - no Internet connection"),
                           QStringLiteral("iGETSERVERLIST = FAILED - no Internet connection"),
                           QStringLiteral("iPUBLISH = FAILED - no Internet connection"),
                           QStringLiteral("iREFRESH = FAILED - no Internet connection"),
                           QStringLiteral("iWEBPAGE = news\r\nFAILED - no Internet connection")}));
    // Requests that never reached the network must not leave the worker busy or the queue filled.
    EXPECT_FALSE(worker.busy());
    EXPECT_EQ(worker.pendingCount(), 0);
}

TEST_F(WorkerTest, KeepAliveRenewsEveryThirteenTicks) {
    struct Case {
        bool published;
        const char* action;
    } cases[] = {{false, "login"}, {true, "refresh"}};
    // The keep-alive count moves only while the caller has refreshing enabled.
    caller.refreshEnabled = true;
    // An unpublished server is renewed with a login, a published one with a refresh. The request
    // goes out on the 13th tick itself, without command ticks, and the count starts again from 0.
    for (const auto& c : cases) {
        caller.published = c.published;
        // The fake keeps the requests of earlier rows, so each row counts from its own starting
        // point.
        const auto before = http.requested().size();
        for (int i = 0; i < 12; ++i)
            worker.keepAliveTick();
        EXPECT_EQ(http.requested().size(), before);
        worker.keepAliveTick();  // the 13th tick, 390 s
        ASSERT_EQ(http.requested().size(), before + 1);
        EXPECT_EQ(lastAction(), QString::fromLatin1(c.action));
        EXPECT_EQ(worker.keepAliveCount(), 0);
        // Finishes the request so that it cannot hold up the next row.
        answer(body("ok"));
    }
    // Switched off, the count stands still.
    for (int i = 0; i < 5; ++i)
        worker.keepAliveTick();
    caller.refreshEnabled = false;
    for (int i = 0; i < 20; ++i)
        worker.keepAliveTick();
    EXPECT_EQ(worker.keepAliveCount(), 5);
}

TEST_F(WorkerTest, WebPageCarriesItsTag) {
    worker.iWebPageURL = QStringLiteral("http://127.0.0.1:9/page");
    worker.iTag = QStringLiteral("news");
    worker.uGetWebPage();
    // Address and tag change while the first request is still waiting. Each request must keep the
    // values it was posted with, and the two must not merge as equal requests do.
    worker.iWebPageURL = QStringLiteral("http://127.0.0.1:9/other");
    worker.iTag = QStringLiteral("other");
    worker.uGetWebPage();
    ticks(2);
    // The page text is trimmed before it is passed on. This reply also starts the second request,
    // which the next one answers.
    answer(body("  hello  "));
    answer(body("second"));
    EXPECT_EQ(caller.texts, (QStringList{QStringLiteral("iWEBPAGE = news\r\nhello"),
                                         QStringLiteral("iWEBPAGE = other\r\nsecond")}));
}

}  // namespace
