/*
 * Exercises the publisher object inside the test process, without a bus or a network. A real
 * worker runs on a fake transfer and a manual clock, and hooks record what would otherwise reach a
 * client, the window or the process. Tests set properties and invoke members by name, then check
 * the recorded calls, the properties and the worker's own fields. An invoked request is only
 * queued, so a test that wants its effect must step the worker's ticks and then finish the fake
 * transfer.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/fakes/fake_http_get.h"
#include "platform/fakes/manual_clock.h"
#include "velisto/class_publisher.h"

using namespace velisto;

namespace {

class ClassPublisherTest : public ::testing::Test {
protected:
    ClassPublisherTest() {
        // Holds each request open until a test calls finishNext(), so that the reply can be
        // prepared first.
        http.autoFinish = false;
        ClassPublisher::Hooks hooks;
        // Keeps the handle and the text in one string, so that a comparison checks the destination
        // too. The completion callback may be empty; when given, it runs before the hook returns,
        // as if delivery were immediate.
        hooks.sendText = [this](const QString& handle, const QString& text, std::function<void()> done) {
            sent << handle + QStringLiteral(" <- ") + text;
            if (done)
                done();
            return true;
        };
        hooks.showWindow = [this](bool v) { shown << v; };
        hooks.killForm = [this] { ++killed; };
        hooks.endProcess = [this] { ++ended; };
        publisher = std::make_unique<ClassPublisher>(worker, hooks);
    }

    // A failed ASSERT_TRUE leaves only this helper; the calling test carries on after the recorded
    // failure.
    void set(const char* name, const QVariant& v) {
        ASSERT_TRUE(publisher->setProperty(QString::fromLatin1(name), v).ok()) << name;
    }
    // A failed read becomes an invalid value, which converts to empty text, 0 or false. Tests that
    // care whether the read itself succeeds call property() directly.
    QVariant get(const char* name) {
        return publisher->property(QString::fromLatin1(name)).valueOr(QVariant());
    }

    platform::fakes::FakeHttpGet http;
    platform::fakes::ManualClock clock;
    // Holds references to http and clock, which are declared above it so that they are built first
    // and destroyed last. The check reports a connection for every address, so requests are not
    // turned down for lack of one.
    PublisherWorker worker{http, clock, [](const QUrl&) { return true; }, WorkerConfig{}};
    std::unique_ptr<ClassPublisher> publisher;
    QStringList sent;
    QList<bool> shown;
    int killed = 0;
    int ended = 0;
};

TEST_F(ClassPublisherTest, PropertiesStoreAndCopyToTheWorker) {
    EXPECT_EQ(get("Identity").toString(), QStringLiteral("Velisto 01.00.000"));
    // The caption is in place once the publisher is constructed, before any property is set.
    EXPECT_EQ(worker.display().caption, QStringLiteral("Velisto  ver. 01.00.000"));
    set("URL", QStringLiteral("http://127.0.0.1:1/l.cgi"));
    set("FindIPurl", QStringLiteral("http://127.0.0.1:1/ip"));
    set("LocalName", QStringLiteral("Alpha"));
    set("LocalPort", 3627);
    set("PublishString", QStringLiteral("Yagi"));
    set("InternetIP", QStringLiteral("192.0.2.1"));
    set("Blocking", true);
    set("Lat", 51.5);
    set("Timeout", QStringLiteral("anything"));
    set("RefreshPeriod", 99);
    set("Visible", true);
    EXPECT_EQ(worker.iURL, QStringLiteral("http://127.0.0.1:1/l.cgi"));
    EXPECT_EQ(worker.iFindIPurl, QStringLiteral("http://127.0.0.1:1/ip"));
    EXPECT_EQ(worker.iLocalName, QStringLiteral("Alpha"));
    EXPECT_EQ(worker.iPublishString.toString(), QStringLiteral("Yagi"));
    EXPECT_EQ(worker.iInternetIP, QStringLiteral("192.0.2.1"));
    EXPECT_TRUE(worker.iBlocking);
    EXPECT_TRUE(get("Blocking").toBool());
    EXPECT_EQ(get("Lat").toDouble(), 51.5);
    // The text comes back unchanged, so Timeout is stored as given and not forced to a number.
    EXPECT_EQ(get("Timeout").toString(), QStringLiteral("anything"));
    EXPECT_EQ(get("RefreshPeriod").toInt(), 99);
    EXPECT_EQ(get("LocalPort").toInt(), 3627);
    EXPECT_EQ(shown, QList<bool>{true});
    EXPECT_TRUE(get("Visible").toBool());

    // InternetIP reads the worker's current value.
    worker.iInternetIP = QStringLiteral("192.0.2.99");
    EXPECT_EQ(get("InternetIP").toString(), QStringLiteral("192.0.2.99"));
    // ReportHandle cannot be read; Identity cannot be written.
    EXPECT_FALSE(publisher->property(QStringLiteral("ReportHandle")).ok());
    EXPECT_FALSE(publisher->setProperty(QStringLiteral("Identity"), QStringLiteral("x")).ok());
}

// The flag is decided anew for each list: the first case sets it and the second, with port 3628
// instead of 3627, must clear it. "Alpha Observatory" shows that the whole name is compared and
// not its start, and the last case that a match in the description field does not count.
TEST_F(ClassPublisherTest, ServerListSetsIsPublishedByNameAndPort) {
    set("ReportHandle", QStringLiteral(":1.5 /box"));
    set("LocalName", QStringLiteral("Alpha Obs"));
    set("LocalPort", 3627);
    struct Case {
        const char* list;
        bool published;
    } cases[] = {
        {"1|192.0.2.1|3627|Alpha Obs|d<br>", true},
        {"1|192.0.2.1|3628|Alpha Obs|d<br>", false},
        {"1|192.0.2.1|3627|Alpha Observatory|d<br>", false},
        {"1|192.0.2.1|3627|Beta|Alpha Obs<br>", false},
    };
    for (const auto& c : cases) {
        sent.clear();
        const auto r = publisher->invoke(QStringLiteral("SetServerList"), {QString::fromLatin1(c.list)});
        ASSERT_TRUE(r.ok());
        // The caller's return value and the text sent to the handle are the same string, prefix
        // and line break included.
        const QString expected = QStringLiteral("iGETSERVERLIST = \r\n") + QString::fromLatin1(c.list);
        EXPECT_EQ(r->toString(), expected);
        EXPECT_EQ(sent, QStringList{QStringLiteral(":1.5 /box <- ") + expected});
        EXPECT_EQ(get("IsPublished").toBool(), c.published) << c.list;
    }
}

TEST_F(ClassPublisherTest, WithoutHandleNothingIsSentButStateChanges) {
    set("URL", QStringLiteral("http://127.0.0.1:1/l.cgi"));
    // An unset value, the number 0 and the text "0" all mean that there is no handle.
    for (const QVariant& handle : {QVariant(), QVariant(0), QVariant(QStringLiteral("0"))}) {
        set("ReportHandle", handle);
        // Clears the flag left by the previous round, so that a true value at the end can come
        // only from this round's reply.
        publisher->setIsPublished(false);
        ASSERT_TRUE(publisher->invoke(QStringLiteral("Publish"), {}).ok());
        // The first tick only counts; the request starts on the second, and without both there
        // would be no transfer to finish.
        worker.commandTick();
        worker.commandTick();
        http.queueBody("Server Registered Successfully");
        http.finishNext();
        EXPECT_TRUE(sent.isEmpty());
        EXPECT_TRUE(get("IsPublished").toBool());
    }
}

// No tick is driven here, so the request stays queued: nothing is fetched, the answer is empty and
// the stored address is left as it was.
TEST_F(ClassPublisherTest, GetInternetIpAnswersAtOnceWithAnEmptyText) {
    set("InternetIP", QStringLiteral("192.0.2.1"));
    const auto r = publisher->invoke(QStringLiteral("GetInternetIP"), {});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->toString(), QString());
    EXPECT_TRUE(http.requested().isEmpty());
    EXPECT_EQ(get("InternetIP").toString(), QStringLiteral("192.0.2.1"));
}

TEST_F(ClassPublisherTest, ShutDownReportsThenEnds) {
    set("ReportHandle", QStringLiteral(":1.5 /box"));
    ASSERT_TRUE(publisher->invoke(QStringLiteral("ShutDown"), {}).ok());
    EXPECT_EQ(sent, QStringList{QStringLiteral(":1.5 /box <- Shutting Down Velisto.")});
    EXPECT_EQ(killed, 1);
    // The form must be gone by the time ShutDown returns, whereas the end of the process may wait
    // for the event loop, so pending events are handled before that count is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(ended, 1);
}

}  // namespace
