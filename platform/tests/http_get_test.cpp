/*
 * Runs platform::HttpGet against a small local server and checks how each request ends: outcome,
 * status, body, time taken and the number of finished signals. Request owns one HttpGet, collects
 * its results and pumps the event loop until one arrives, since the answers come through signals.
 * limits() builds the timeouts and the size cap that each case varies. The tests rely on one
 * finished signal per accepted request, given after get() has returned.
 */
#include <QBuffer>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "platform/http_get.h"
#include "tests/support/http_server.h"
#include "tests/support/wait_until.h"

namespace {

using platform::HttpRequestLimits;
using platform::HttpResult;
using Outcome = platform::HttpResult::Outcome;

// Runs one request and collects every finished() it gives.
struct Request {
    std::unique_ptr<platform::HttpGet> http = platform::makeHttpGet();
    QList<HttpResult> results;
    qint64 elapsedMs = 0;

    // The slot keeps this, so a Request must not be moved once it is built.
    Request() {
        QObject::connect(http.get(), &platform::HttpGet::finished, http.get(),
                         [this](const HttpResult& r) { results << r; });
    }
    // False means that the request was refused or that nothing finished within waitMs. A result
    // left from an earlier run would end the wait at once, so the list has to be cleared before a
    // second call.
    bool get(const QUrl& url, const HttpRequestLimits& limits, QIODevice* sink = nullptr,
             int waitMs = 10000) {
        QElapsedTimer timer;
        timer.start();
        const bool started = sink ? http->getToDevice(url, limits, sink) : http->get(url, limits);
        if (!started)
            return false;
        const bool done = support::waitUntil([&] { return !results.isEmpty(); }, waitMs);
        // Taken before the extra pumping, so those 50 ms do not count against the time limits of
        // the cases.
        elapsedMs = timer.elapsed();
        support::pumpEvents(50);  // a second finished() would show here
        return done;
    }
};

// Tests pass -1 as the idle time where only the total time should end the request. The default cap
// is 1 MiB.
HttpRequestLimits limits(int idleMs = 5000, int totalMs = 10000, std::int64_t maxBytes = 1 << 20) {
    HttpRequestLimits l;
    l.connectTimeoutMs = 2000;
    l.idleTimeoutMs = idleMs;
    l.totalTimeoutMs = totalMs;
    l.maxBytes = maxBytes;
    return l;
}

TEST(HttpGet, Outcomes) {
    support::HttpTestServer server;
    ASSERT_TRUE(server.isListening());
    // The length is given because the text holds a zero byte: 4 letters, CR, LF, 0x00 and 0xFE
    // make 8 bytes, 4000 after repeating. Text handling anywhere on the way would change them.
    const QByteArray body = QByteArray("line\r\n\x00\xFE", 8).repeated(500);
    server.route("/ok", 200, body);
    server.route("/nolength", 200, body, {}, false);
    server.route("/big", 200, QByteArray(2000, 'b'));
    server.route("/bignolength", 200, QByteArray(2000, 'b'), {}, false);
    server.route("/missing", 404, "gone");
    server.neverAnswer("/never");
    server.slowDrip("/drip", QByteArray(100, 'd'), 10, 100);  // 1 s in all

    struct Case {
        const char* path;
        HttpRequestLimits limits;
        Outcome outcome;
        int status;
        QByteArray body;
        qint64 maxElapsedMs;
    };
    // The cap is inclusive: 2000 bytes pass a cap of 2000 and fail one of 1000. /drip sends 10
    // bytes every 100 ms, so it never idles for 1000 ms; a total of 400 ms cuts it off and one of
    // 5000 ms lets it finish.
    const Case cases[] = {
        {"/ok", limits(), Outcome::Ok, 200, body, 5000},
        {"/nolength", limits(), Outcome::Ok, 200, body, 5000},
        {"/big", limits(5000, 10000, 1000), Outcome::TooLarge, 200, {}, 5000},
        {"/bignolength", limits(5000, 10000, 1000), Outcome::TooLarge, 200, {}, 5000},
        {"/big", limits(5000, 10000, 2000), Outcome::Ok, 200, QByteArray(2000, 'b'), 5000},
        {"/missing", limits(), Outcome::HttpError, 404, "gone", 5000},
        {"/never", limits(300, 10000), Outcome::TimedOut, 0, {}, 2000},
        {"/never", limits(-1, 400), Outcome::TimedOut, 0, {}, 2000},
        {"/drip", limits(1000, 400), Outcome::TimedOut, 200, {}, 2000},  // busy but past the total
        {"/drip", limits(1000, 5000), Outcome::Ok, 200, QByteArray(100, 'd'), 5000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Request run;
        ASSERT_TRUE(run.get(server.url(c.path), c.limits));
        ASSERT_EQ(run.results.size(), 1);
        const HttpResult& r = run.results.front();
        EXPECT_EQ(r.outcome, c.outcome) << r.error.toStdString();
        // The status of a timed-out request is left unchecked, but its body is compared: the part
        // of /drip that had arrived must not be handed out. An HTTP error, in contrast, keeps its
        // body.
        if (c.outcome != Outcome::TimedOut) {
            EXPECT_EQ(r.status, c.status);
        }
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.ok(), r.outcome == Outcome::Ok);
        if (!r.ok()) {
            EXPECT_FALSE(r.error.isEmpty());
        }
        EXPECT_LE(run.elapsedMs, c.maxElapsedMs);
        EXPECT_FALSE(run.http->stillExecuting());
    }
}

TEST(HttpGet, TimeOutComesWithinTheDeadline) {
    support::HttpTestServer server;
    server.neverAnswer("/never");
    Request run;
    ASSERT_TRUE(run.get(server.url("/never"), limits(-1, 500)));
    EXPECT_EQ(run.results.front().outcome, Outcome::TimedOut);
    // The lower bound shows that the request really waited; it leaves 50 ms for a timer that fires
    // a little early.
    EXPECT_GE(run.elapsedMs, 450);
    EXPECT_LT(run.elapsedMs, 1500);
}

TEST(HttpGet, StillExecutingUntilFinishedAndOneRequestAtATime) {
    support::HttpTestServer server;
    server.slowDrip("/drip", "abcdef", 2, 50);
    Request run;
    // Starts as true so that the test also fails if the slot never runs. The slot must see false,
    // as callers may want to start the next request from there.
    bool executingInSlot = true;
    QObject::connect(run.http.get(), &platform::HttpGet::finished, run.http.get(),
                     [&] { executingInSlot = run.http->stillExecuting(); });
    ASSERT_TRUE(run.http->get(server.url("/drip"), limits()));
    EXPECT_TRUE(run.http->stillExecuting());
    EXPECT_FALSE(run.http->get(server.url("/drip"), limits()));
    ASSERT_TRUE(support::waitUntil([&] { return !run.results.isEmpty(); }));
    EXPECT_FALSE(executingInSlot);
    EXPECT_EQ(run.results.front().body, "abcdef");
    // The refused second get() must not have reached the server.
    EXPECT_EQ(server.requestCount("/drip"), 1);
    // A new request can start straight away.
    run.results.clear();
    ASSERT_TRUE(run.get(server.url("/drip"), limits()));
    EXPECT_EQ(run.results.size(), 1);
}

TEST(HttpGet, StreamsToDevice) {
    support::HttpTestServer server;
    const QByteArray body = QByteArray(300000, 'z');
    server.route("/file", 200, body);
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    Request run;
    QList<std::int64_t> progress;
    QObject::connect(run.http.get(), &platform::HttpGet::progress, run.http.get(),
                     [&](std::int64_t received, std::int64_t) { progress << received; });
    ASSERT_TRUE(run.get(server.url("/file"), limits(), &sink));
    EXPECT_EQ(run.results.front().outcome, Outcome::Ok);
    // The bytes go to the sink alone; the result does not hold a second copy.
    EXPECT_TRUE(run.results.front().body.isEmpty());
    EXPECT_EQ(sink.data(), body);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.back(), body.size());
}

TEST(HttpGet, CapAppliesWhenStreamingToo) {
    support::HttpTestServer server;
    server.route("/file", 200, QByteArray(5000, 'z'), {}, false);
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    Request run;
    ASSERT_TRUE(run.get(server.url("/file"), limits(5000, 10000, 1000), &sink));
    EXPECT_EQ(run.results.front().outcome, Outcome::TooLarge);
    // Part of the body may already be in the sink when the cap is hit, but nothing beyond the cap.
    EXPECT_LE(sink.data().size(), 1000);
}

TEST(HttpGet, CancelEndsOnce) {
    support::HttpTestServer server;
    server.neverAnswer("/never");
    Request run;
    ASSERT_TRUE(run.http->get(server.url("/never"), limits()));
    // Lets the request get under way first, so that cancel() ends a running one. The second
    // cancel() must add no further finished signal.
    support::pumpEvents(50);
    run.http->cancel();
    run.http->cancel();
    support::pumpEvents(100);
    ASSERT_EQ(run.results.size(), 1);
    EXPECT_EQ(run.results.front().outcome, Outcome::Cancelled);
    EXPECT_FALSE(run.http->stillExecuting());
}

TEST(HttpGet, RefusesNonWebAddressesAndReportsUnreachableServer) {
    quint16 closedPort = 0;
    {
        support::HttpTestServer gone;
        // The server is destroyed at the end of this block, which frees a port that nobody should
        // be listening on.
        closedPort = gone.port();
    }
    const QUrl urls[] = {
        QUrl("file:///etc/passwd"),
        QUrl("ftp://127.0.0.1/x"),
        QUrl("not a url"),
        QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort)),
    };
    for (const QUrl& url : urls) {
        SCOPED_TRACE(url.toString().toStdString());
        Request run;
        // The slot copies inGet, which turns false once get() has returned. Even an address that
        // is refused outright must be reported later through finished, never from inside get(), so
        // callers have one path for errors.
        bool inGet = true;
        bool finishedInsideGet = false;
        QObject::connect(run.http.get(), &platform::HttpGet::finished, run.http.get(),
                         [&] { finishedInsideGet = inGet; });
        ASSERT_TRUE(run.http->get(url, limits()));
        inGet = false;
        ASSERT_TRUE(support::waitUntil([&] { return !run.results.isEmpty(); }));
        support::pumpEvents(50);
        ASSERT_EQ(run.results.size(), 1);
        EXPECT_EQ(run.results.front().outcome, Outcome::NetworkError);
        EXPECT_TRUE(run.results.front().body.isEmpty());
        EXPECT_FALSE(finishedInsideGet);
    }
}

}  // namespace
