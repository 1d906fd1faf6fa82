/*
 * Drives a separate publisher program that lists this server publicly, fetches the list of other
 * servers and finds the Internet address. Requests go out as property settings and named calls;
 * the outcomes come back later as text, which txtPublisher_Change sorts and turns into the
 * published flag, the server list and the known address. EnsurePublisher has to run before the
 * other requests mean anything, and several methods call it themselves. The published flag is a
 * local copy, refreshed from replies, direct queries and the received list.
 */
#include "spectrograph/network/publisher_link.h"

#include <QElapsedTimer>
#include <QThread>

#include "common/date_value.h"
#include "common/number_text.h"
#include "platform/clock.h"
#include "platform/settings_store.h"
#include "platform/ui_wait.h"
#include "platform/user_prompts.h"
#include "spectrograph/network/publisher_settings.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/session_log.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"

namespace spectrograph::network {

namespace {}  // namespace

BusPublisherLink::BusPublisherLink(Services services) : m_s(services) {
    // The handler keeps a pointer to this object, so the link must stay in place for as long as
    // the publisher can deliver replies.
    m_s.publisher.setReplyHandler([this](const QString& text) { txtPublisher_Change(text); });
    m_listAnswer.setSingleShot(true);
    QObject::connect(&m_listAnswer, &QTimer::timeout, [this] {
        // The user may have left client mode while the wait ran; then there is no list to report
        // on. A list that arrives after the time-out is still shown, as the reply handler does not
        // ask whether the timer has fired.
        if (m_s.run.isClientMode())
            listNotRetrieved(QStringLiteral("no answer from the publisher"));
    });
}

// Only launches the program; the connection is made by EnsurePublisher. A failed launch shows a
// message and returns normally, so the caller goes on. Not to be confused with startPublisher,
// which differs by one capital and also sets the blocking mode.
void BusPublisherLink::StartPublisher() {
    if (m_s.publisher.programRunning()) {
        m_s.log.AddtoLog(QStringLiteral("Velisto already running."));
        return;
    }
    m_s.log.AddtoLog(QStringLiteral("Starting Velisto."));
    if (!m_s.publisher.startProgram())
        m_s.prompts.message(QStringLiteral("Could not open Velisto.exe"));
}

void BusPublisherLink::EnsurePublisher() {
    if (m_loaded)
        return;
    StartPublisher();
    const bool created = m_s.publisher.create();
    // Set whether or not the creation worked, so a failure is not retried and the launch message
    // is not repeated at each later request.
    m_loaded = true;
    if (!created)
        return;
    m_s.publisher.set(QStringLiteral("ReportHandle"), m_s.publisher.reportHandle());
    m_s.publisher.set(QStringLiteral("URL"), m_s.options.ILS);
    m_s.publisher.set(QStringLiteral("FindIPurl"), m_s.options.IpCheckURL);
}

void BusPublisherLink::startPublisher() {
    EnsurePublisher();
    m_s.publisher.set(QStringLiteral("Blocking"), true);
}

// Asks the publisher itself for its state instead of relying on the replies seen so far. It does
// not load the publisher, so EnsurePublisher should have run before.
void BusPublisherLink::preparePublication() {
    m_s.publisher.set(QStringLiteral("Visible"), m_s.options.ShowPublisher);
    m_isPublished = m_s.publisher.get(QStringLiteral("IsPublished")).toBool();
}

void BusPublisherLink::ShutDown() {
    if (!m_loaded)
        return;
    // A published server is withdrawn before the publisher ends, or the locator would list it
    // until its entry expires. The event loop has ended here, so the publisher is asked directly.
    if (m_isPublished || m_s.publisher.get(QStringLiteral("IsPublished")).toBool()) {
        m_s.publisher.call(QStringLiteral("UnPublish"));
        m_isPublished = false;
        QElapsedTimer waited;
        waited.start();
        // Asks again every 50 ms until the entry is gone or the time limit is reached, so a
        // locator that does not answer cannot hold up the exit for good. A withdrawal that takes
        // 120 ms is noticed after about 150. The publisher is told to end in either case.
        while (m_s.publisher.get(QStringLiteral("IsPublished")).toBool() &&
               waited.elapsed() < kWithdrawWaitMs)
            QThread::msleep(50);
    }
    m_s.publisher.call(QStringLiteral("ShutDown"));
}

// The address is not available on return; it comes as a reply and is taken up by takeInternetIp.
// With CheckIP off, the publisher is loaded and the log line written, but nothing is asked.
void BusPublisherLink::GetInternetIP() {
    EnsurePublisher();
    if (m_s.options.CheckIP)
        m_s.publisher.call(QStringLiteral("GetInternetIP"));
    m_s.log.AddtoLog(QStringLiteral("GET IP"));
}

void BusPublisherLink::RefreshServer() {
    m_s.publisher.call(QStringLiteral("RefreshServer"));
}

void BusPublisherLink::setPublisherRefresh(bool enabled) {
    m_s.publisher.set(QStringLiteral("RefreshEnabled"), enabled);
}

// Settles the address first, then hands over name, port and caption, and calls Publish last, since
// that call takes no arguments and works from the properties. Returning does not mean published:
// the flag is set when the reply confirms it.
void BusPublisherLink::PublishServer() {
    EnsurePublisher();
    // A function, not a value, because the address can appear while the wait below is running and
    // must be read afresh at each test.
    const auto publisherIp = [this] { return m_s.publisher.get(QStringLiteral("InternetIP")).toString(); };
    if (m_s.options.CheckIP) {
        m_s.publisher.call(QStringLiteral("GetInternetIP"));
        (void)m_s.wait.wait(kAddressWaitMs, [&] { return !publisherIp().isEmpty(); });
    } else {
        m_s.publisher.set(QStringLiteral("InternetIP"), m_s.options.InternetIP);
    }
    // One test covers both branches: a look-up that ran out of time and a fixed address left empty
    // in the options. That is why the result of the wait is dropped.
    if (publisherIp().isEmpty()) {
        m_s.log.AddtoLog(QStringLiteral("Cannot detect Internet IP."));
        return;
    }
    const auto& o = m_s.options;
    m_s.publisher.set(QStringLiteral("LocalName"), o.ObservatoryName.trimmed());
    m_s.publisher.set(QStringLiteral("LocalPort"), o.LocalServerPort);
    const bool dual = m_s.run.liveTwoReceivers();
    m_s.publisher.set(QStringLiteral("PublishString"), expandPublishCaption(o.PubCaption, o, dual));
    m_s.publisher.set(QStringLiteral("RefreshEnabled"), true);
    m_s.publisher.call(QStringLiteral("Publish"));
}

void BusPublisherLink::GetServerList() {
    m_s.run.EscPressed = false;
    // The list and the window's rows are emptied together, because selectedServer uses the row
    // number as an index into the list.
    m_servers.clear();
    m_s.window.setServerRows({}, {});
    EnsurePublisher();
    m_s.publisher.set(QStringLiteral("Blocking"), true);
    m_s.publisher.call(QStringLiteral("GetServerList"));
    // Starting a QTimer that is already running restarts it, so a repeated request gets the full
    // waiting time.
    m_listAnswer.start(m_s.listAnswerWaitMs);
    m_isPublished = m_s.publisher.get(QStringLiteral("IsPublished")).toBool();
}

// Clears the flag at once without waiting for the reply, which later confirms the withdrawal in
// the log. Does nothing if the publisher was never loaded.
void BusPublisherLink::ILSLogout() {
    if (!m_loaded)
        return;
    m_s.publisher.call(QStringLiteral("UnPublish"));
    m_isPublished = false;
    m_s.window.enableMakePublic();
}

std::optional<ServerChoice> BusPublisherLink::selectedServer() const {
    const int row = m_s.window.selectedServerRow();
    // With three servers, rows 0 to 2 are valid; a negative row (nothing selected) or row 3 gives
    // no choice.
    if (row < 0 || row >= m_servers.size())
        return std::nullopt;
    const LocatedServer& s = m_servers.at(row);
    return ServerChoice{s.name, s.address, s.port};
}

void BusPublisherLink::txtPublisher_Change(const QString& text) {
    if (text.isEmpty())
        return;
    if (m_s.shell.LogPublisher) {
        // Only this copy is reshaped for the log; the sorting below works on the text as received.
        QString copy = text;
        copy.replace(QStringLiteral("<br>"), QStringLiteral("\r\n"));
        copy.replace(QStringLiteral("|"), QStringLiteral("  |  "));
        m_s.log.AddtoLog(QStringLiteral("Publisher Message: ") + copy);
    }
    switch (classifyReply(text)) {
        case PublisherReply::ServerList:
            // Stopped before the mode is looked at, since an answer of whatever kind ends the
            // wait.
            m_listAnswer.stop();
            if (m_s.run.isClientMode()) {
                QString rest = text;
                // A list has a line break after the prefix, a failure does not. "iGETSERVERLIST =
                // FAILED" passes this line unchanged and the next one reduces it to "FAILED"; a
                // real list loses prefix and break here and goes on to ListServers.
                rest.remove(QStringLiteral("iGETSERVERLIST = \r\n"));
                const QString word = QString(rest).remove(QStringLiteral("iGETSERVERLIST = ")).trimmed();
                // A failed or timed-out request is no list: say so, where the wait was shown.
                if (word.startsWith(QLatin1String("FAILED")) || word.startsWith(QLatin1String("TIMEOUT"))) {
                    listNotRetrieved(word);
                } else {
                    ListServers(rest);
                }
            }
            break;
        case PublisherReply::InternetIp:
            takeInternetIp(QString(text).remove(QStringLiteral("iGETINTERNETIP = ")));
            break;
        case PublisherReply::Publish:
            // The whole text must match; another publish reply is logged as an error and leaves
            // the flag as it was.
            if (text == QLatin1String("iPUBLISH = PUBLISHED")) {
                m_isPublished = true;
                // Date values count in days and a day has 1440 minutes, so a period of 720 minutes
                // would add 0.5.
                m_s.run.NextPublishTime =
                    common::fromQDateTime(m_s.clock.localNow()) + kRenewEveryMinutes / 1440.0;
                m_s.log.AddtoLog(QStringLiteral("Successfully Published."));
            } else {
                m_s.log.AddtoLog(QStringLiteral("Publication Error: ") + text);
            }
            break;
        case PublisherReply::Refresh:
            // The search is case-sensitive, and a reply without this word counts as a failed
            // renewal.
            if (text.contains(QLatin1String("success"))) {
                m_isPublished = true;
                m_s.log.AddtoLog(QStringLiteral("Successfully Refreshed."));
            } else {
                // A failed or timed-out renewal leaves the server unlisted.
                m_isPublished = false;
            }
            break;
        case PublisherReply::Unpublish:
            if (text.contains(QLatin1String("UNPUBLISHED"))) {
                m_isPublished = false;
                m_s.log.AddtoLog(QStringLiteral("  Successfully Unpublished."));
                m_s.log.setStatusText(QStringLiteral("Successfully Unpublished"));
            }
            break;
        case PublisherReply::WebPage:
        case PublisherReply::None:
            break;
    }
}

void BusPublisherLink::takeInternetIp(const QString& text) {
    const QString address = text.trimmed();
    // Failure texts ("FAILED", "FAILED - STILL EXECUTING") are no address and change nothing.
    if (!isStrictIpv4(address))
        return;
    QString& known = m_s.options.InternetIP;
    // The first address learned is simply stored. A different one later means the public entry
    // points to the old address, so it is withdrawn; nothing is published again here.
    if (!known.isEmpty() && known != address) {
        m_s.log.AddtoLog(QStringLiteral("Internet IP changed from ") + known + QStringLiteral(" to ") +
                         address);
        ILSLogout();
    }
    known = address;
    // Told of each valid address, also when it equals the known one.
    if (m_ipListener)
        m_ipListener(address);
}

void BusPublisherLink::listNotRetrieved(const QString& reason) {
    m_servers.clear();
    m_s.window.setServerRows({}, {});
    const QString failure = QStringLiteral("Server list not retrieved: ") + reason;
    m_s.log.setStatusText(failure);
    m_s.log.AddtoLog(failure);
}

// Faulty entries are reported but do not stop the rest from being listed.
void BusPublisherLink::ListServers(const QString& source) {
    const LocatedServers located = parseLocatedServers(source);
    for (const QString& fault : located.faults) {
        m_s.log.setStatusText(QStringLiteral("Error Writing Server List"));
        m_s.log.AddtoLog(fault + QStringLiteral(" - ListServers"));
    }
    m_servers = located.servers;
    QStringList tips;
    // Rows and servers run in parallel: row i describes server i, for the tips here and for the
    // later selection.
    for (qsizetype i = 0; i < m_servers.size(); ++i)
        tips << located.rows.at(i) + QStringLiteral("  ") + m_servers.at(i).address + QStringLiteral(":") +
                    common::strText(m_servers.at(i).port);
    m_s.window.setServerRows(located.rows, tips);
    // The received list decides whether this station is published. Address and port must both
    // match, as several servers can share one address and differ only in the port.
    m_isPublished = false;
    for (const LocatedServer& s : m_servers) {
        if (s.address == m_s.options.InternetIP && s.port == m_s.options.LocalServerPort)
            m_isPublished = true;
    }
    if (m_s.run.isClientMode())
        m_s.log.setStatusText(m_servers.isEmpty() ? QStringLiteral("No Servers Available")
                                                  : QStringLiteral("Select Server"));
}

// Switching off withdraws an existing entry. Switching on publishes at once only during a run in
// server mode; otherwise just the choice is kept.
void BusPublisherLink::mnuMakePublic_Click() {
    auto& o = m_s.options;
    o.MakePublic = !o.MakePublic;
    m_s.window.setMakePublic(o.MakePublic);
    const bool server = m_s.run.isServerMode();
    if (!o.MakePublic && m_isPublished)
        ILSLogout();
    else if (o.MakePublic && m_s.run.Scanning && server && !m_isPublished)
        PublishServer();
    storeMakePublic(m_s.settings, o.MakePublic);
}

// Changes the menu and the setting only; the publisher's window follows when preparePublication
// next passes the option on.
void BusPublisherLink::mnuShowPublisher_Click() {
    auto& o = m_s.options;
    o.ShowPublisher = !o.ShowPublisher;
    m_s.window.setShowPublisher(o.ShowPublisher);
    storeShowPublisher(m_s.settings, o.ShowPublisher);
}

}  // namespace spectrograph::network
