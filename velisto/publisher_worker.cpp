/*
 * Runs the caller's requests one at a time. A posted job waits in m_queue until the command timer
 * or the keep-alive timer starts it; begin builds the address and hands it to the transfer, and
 * onFinished turns the result into a text for the caller and the window. finish then frees
 * m_running and arranges the next start. Each way out of a started job has to reach finish, or
 * m_running stays set and no further job can begin.
 */
#include "velisto/publisher_worker.h"

#include "common/internet.h"
#include "common/text_1252.h"
#include "platform/clock.h"
#include "velisto/publisher_text.h"

namespace velisto {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString bodyText(const platform::HttpResult& r) {
    return common::fromWindows1252(r.body);
}

const QString kNoConnection = QStringLiteral("no Internet connection");

// The transfer's own reason, never empty.
QString reasonOf(const platform::HttpResult& r) {
    // The transfer's own words come first; an empty error with status 404 becomes "HTTP status
    // 404".
    if (!r.error.trimmed().isEmpty())
        return r.error.trimmed();
    if (r.status != 0)
        return QStringLiteral("HTTP status ") + QString::number(r.status);
    return QStringLiteral("transfer failed");
}

}  // namespace

PublisherWorker::PublisherWorker(platform::HttpGet& http, const platform::Clock& clock,
                                 ConnectedCheck isConnected, WorkerConfig config, QObject* parent)
    : QObject(parent),
      m_http(http),
      m_clock(clock),
      m_isConnected(std::move(isConnected)),
      m_config(std::move(config)) {
    m_display.caption = QStringLiteral("Velisto");
    m_timer1.setObjectName(QStringLiteral("Timer1"));
    m_timer1.setInterval(m_config.commandTickMs);
    m_timerKeepAlive.setObjectName(QStringLiteral("TimerKeepAlive"));
    m_timerKeepAlive.setInterval(m_config.keepAliveTickMs);
    connect(&m_timer1, &QTimer::timeout, this, &PublisherWorker::commandTick);
    connect(&m_timerKeepAlive, &QTimer::timeout, this, &PublisherWorker::keepAliveTick);
    connect(&m_http, &platform::HttpGet::finished, this, &PublisherWorker::onFinished);
    // Runs from the start, but its ticks do nothing until a caller is set and has refresh enabled.
    m_timerKeepAlive.start();
}

PublisherWorker::~PublisherWorker() {
    // Going away: nobody is answered any more.
    QObject::disconnect(&m_http, nullptr, this, nullptr);
    m_caller = nullptr;
    // The signal was disconnected above, so a finished signal raised by cancel cannot reach
    // onFinished during destruction.
    if (m_running)
        m_http.cancel();
}

void PublisherWorker::setVersion(int major, int minor, int revision) {
    m_display.caption = QStringLiteral("Velisto  ver. ") + versionText(major, minor, revision);
    Q_EMIT displayChanged();
}

void PublisherWorker::post(Command command) {
    Job job{command, {}, {}};
    // Address and tag are copied now, because the next page call overwrites iWebPageURL and iTag
    // while this job may still be waiting.
    if (command == Command::WebPage) {
        job.webPageUrl = iWebPageURL;
        job.tag = iTag;
    }
    enqueue(job);
    // Each post restarts the wait, even when the job was a duplicate, so a burst of calls settles
    // first. With a 500 ms interval and posts at 0 and 800 ms, the ticks at 1300 and 1800 ms
    // count, and the second one starts the first job in the queue.
    m_timer1.stop();
    m_commandTicks = 0;
    m_timer1.start();
}

void PublisherWorker::enqueue(const Job& job) {
    // Just the waiting jobs are compared: a request equal to the one now running is queued again.
    for (const Job& queued : m_queue)
        if (queued == job)
            return;  // the same request is already waiting
    m_queue.push_back(job);
}

void PublisherWorker::commandTick() {
    ++m_commandTicks;
    if (m_commandTicks >= 2) {
        m_timer1.stop();
        startNext();
    }
}

void PublisherWorker::keepAliveTick() {
    if (!m_caller || !m_caller->RefreshEnabled())
        return;
    // Counts only while refresh is enabled and keeps its value while it is off. Ticks 1 to 12 pass
    // and the 13th sends a request, so a 10 s interval would give one request every 130 s.
    ++m_keepAliveCount;
    if (m_keepAliveCount > 12) {
        m_keepAliveCount = 0;
        enqueue(Job{m_caller->IsPublished() ? Command::Refresh : Command::Login, {}, {}});
        // Does not wait for the command timer. An older job in the queue goes first, and if a
        // transfer is running, finish takes care of the new job later.
        startNext();
    }
}

void PublisherWorker::startNext() {
    if (m_running || m_queue.empty())
        return;
    const Job job = m_queue.front();
    m_queue.pop_front();
    begin(job);
}

QUrl PublisherWorker::locatorAddress(Command command) const {
    LocatorParams p;
    // The address is built when the job starts, so property changes made while it was waiting
    // still count.
    p.url = iURL.trimmed().isEmpty() ? m_config.defaultLocatorUrl : iURL;
    p.port = portText(m_localPort);
    p.name = iLocalName;
    p.description = iPublishString.toString();
    p.callingIp = iInternetIP;
    switch (command) {
        case Command::Login:
            return QUrl::fromEncoded(loginUrl(p));
        case Command::Refresh:
            return QUrl::fromEncoded(refreshUrl(p));
        case Command::Logout:
            return QUrl::fromEncoded(logoutUrl(p));
        default:
            return QUrl::fromEncoded(p.url.trimmed().toLatin1());
    }
}

void PublisherWorker::begin(const Job& job) {
    // Set before anything can fail, because finish does nothing without it. It also makes
    // startNext refuse a second job if a reply leads back into this class.
    m_running = job;
    platform::HttpRequestLimits limits;
    limits.maxBytes = kMaxReplyBytes;
    limits.totalTimeoutMs = m_config.requestTimeoutMs;
    QUrl url;
    // The answer sent when the address is unusable or the transfer refuses to start.
    QString busyText;
    switch (job.command) {
        case Command::GetInternetIP: {
            const QString base =
                iFindIPurl.trimmed().isEmpty() ? m_config.defaultFindIpUrl : iFindIPurl.trimmed();
            url = QUrl::fromEncoded(base.toLatin1() + "?");
            if (!m_isConnected(url))
                return fail(job, kNoConnection);
            busyText = QStringLiteral("iGETINTERNETIP = FAILED - STILL EXECUTING");
            break;
        }
        case Command::GetServerList:
            url = locatorAddress(job.command);
            if (!m_isConnected(url))
                return fail(job, kNoConnection);
            showTime();
            setText1(QStringLiteral("   Getting Server List"));
            busyText = QStringLiteral("iGETSERVERLIST = FAILED");
            break;
        case Command::Login:
        case Command::Refresh: {
            const bool refresh = job.command == Command::Refresh;
            url = locatorAddress(job.command);
            if (!m_isConnected(url))
                return fail(job, kNoConnection);
            limits.totalTimeoutMs = m_config.loginTimeoutMs;
            busyText = refresh ? QStringLiteral("iREFRESH = FAILED") : QStringLiteral("iPUBLISH = FAILED");
            showTime();
            setText1(refresh ? QStringLiteral("   Refreshing") : QStringLiteral("   Zaravaveda"));
            break;
        }
        // Logout is tried without asking m_isConnected, so a missing network shows up as a failed
        // transfer instead.
        case Command::Logout:
            url = locatorAddress(job.command);
            busyText = QStringLiteral("iUNPUBLISH = FAILED");
            break;
        case Command::WebPage:
            url = QUrl::fromEncoded(job.webPageUrl.trimmed().toLatin1());
            // Tested before the connection, so an empty address gets its own reason even when
            // offline.
            if (job.webPageUrl.trimmed().isEmpty())
                return fail(job, QStringLiteral("no address"));
            if (!m_isConnected(url))
                return fail(job, kNoConnection);
            busyText = QStringLiteral("iWEBPAGE = FAILED");
            break;
    }
    // Must follow the switch, since login and refresh change the total. A connect limit of 30000
    // ms with a total of 20000 ms becomes 20000 ms; the idle limit equals the total, so a quiet
    // server is not dropped earlier.
    limits.connectTimeoutMs = std::min(m_config.connectTimeoutMs, limits.totalTimeoutMs);
    limits.idleTimeoutMs = limits.totalTimeoutMs;
    // A text like "host/page" is a valid relative URL, so the scheme has to be tested as well.
    if (!url.isValid() || url.scheme().isEmpty()) {
        // An address that cannot be requested fails like a busy transfer.
        setText1(stampedText(busyText));
        reply(busyText);
        return finish();
    }
    // When get returns false, the request is answered and closed here; otherwise it stays in
    // m_running until onFinished.
    if (!m_http.get(url, limits)) {
        if (job.command == Command::GetServerList)
            setText1(QStringLiteral("Still executing - getting list"));
        else
            setText1(stampedText(busyText));
        reply(busyText);
        finish();
    }
}

void PublisherWorker::onFinished(const platform::HttpResult& result) {
    // A result with no running job has no one to answer. m_running stays set until finish, because
    // the page branch still needs its tag.
    if (!m_running)
        return;
    const Command command = m_running->command;
    const bool timedOut = result.outcome == platform::HttpResult::Outcome::TimedOut;
    switch (command) {
        case Command::GetInternetIP: {
            if (!result.ok()) {
                // The caller waits for an answer: the address known so far, else the failure.
                setText1(result.error);
                const QString known = iInternetIP.trimmed();
                reply(QStringLiteral("iGETINTERNETIP = ") +
                      (!known.isEmpty() ? known
                                        : (timedOut ? QStringLiteral("TIMEOUT")
                                                    : QStringLiteral("FAILED - ") + reasonOf(result))));
                break;
            }
            const QString address = extractEchoAddress(bodyText(result));
            setText1(address);
            // A reply that is no valid address leaves iInternetIP as it was; the window shows what
            // came, while the answer below carries the stored value.
            if (common::IsValidIpAddress(address))
                iInternetIP = address.trimmed();
            showTime();
            m_display.LBLwanIP = QStringLiteral("WAN IP: ") + address;
            Q_EMIT displayChanged();
            reply(QStringLiteral("iGETINTERNETIP = ") + iInternetIP);
            break;
        }
        case Command::GetServerList: {
            showTime();
            if (timedOut) {
                reply(QStringLiteral("iGETSERVERLIST = TIMEOUT"));
                setText1(QStringLiteral("   Timed out getting list "));
            } else if (!result.ok()) {
                reply(QStringLiteral("iGETSERVERLIST = FAILED - ") + reasonOf(result));
                setText1(QStringLiteral("   ") + reasonOf(result));
            } else if (result.body.isEmpty()) {
                reply(QStringLiteral("iGETSERVERLIST = NONE PUBLISHED"));
                setText1(QStringLiteral("   No Servers Published."));
            } else {
                // There is no reply call on this path, because SetServerList sends the list
                // itself. It also puts the header into list, so the window text set afterwards
                // includes it.
                QString list = bodyText(result);
                if (m_caller)
                    m_caller->SetServerList(list);
                setText1(listForDisplay(list));
            }
            break;
        }
        case Command::Login:
        case Command::Refresh: {
            const bool refresh = command == Command::Refresh;
            QString answer;
            if (timedOut)
                answer = QStringLiteral("TIMEOUT");
            else if (result.ok())
                answer = bodyText(result);
            else
                answer = QStringLiteral("FAILED - ") + reasonOf(result);  // never an empty answer
            showTime();
            // Shown before a login answer is shortened to PUBLISHED, so the window keeps the
            // locator's full text.
            setText1(result.ok() || timedOut ? answer : result.error);
            QString text;
            if (refresh) {
                // The flag follows clear wording in a good reply. A timeout, a failed transfer or
                // an unknown text leaves it alone, so one lost refresh does not cause a new login.
                if (m_caller && result.ok()) {
                    if (answer.contains(QLatin1String("successfully")))
                        m_caller->setIsPublished(true);
                    else if (answer.contains(QLatin1String("failed")))
                        m_caller->setIsPublished(false);
                }
                text = QStringLiteral("iREFRESH = ") + answer;
            } else {
                // The shortened answer makes text "iPUBLISH = PUBLISHED", which the "= PUBLISHED"
                // test below finds. The flag changes before the reply goes out, so a receiver that
                // then asks for IsPublished reads the new value.
                if (result.ok() && answer.contains(QLatin1String("Server Registered Successfully")))
                    answer = QStringLiteral("PUBLISHED");
                text = QStringLiteral("iPUBLISH = ") + answer;
                if (m_caller && result.ok()) {
                    if (text.contains(QLatin1String("= PUBLISHED")))
                        m_caller->setIsPublished(true);
                    else if (text.contains(QLatin1String("failed")))
                        m_caller->setIsPublished(false);
                }
            }
            reply(text);
            break;
        }
        case Command::Logout: {
            if (!result.ok()) {
                setText1(result.error);
                reply(
                    QStringLiteral("iUNPUBLISH = ") +
                    (timedOut ? QStringLiteral("TIMEOUT") : QStringLiteral("FAILED - ") + reasonOf(result)));
                break;
            }
            const QString body = bodyText(result);
            showTime();
            setText1(body);
            // Nothing but this wording clears the flag; after a failed logout the server still
            // counts as published and keep-alive goes on refreshing it.
            if (body.contains(QLatin1String("Logout Successful"))) {
                if (m_caller)
                    m_caller->setIsPublished(false);
                reply(QStringLiteral("iUNPUBLISH = UNPUBLISHED"));
            } else if (body.contains(QLatin1String("ILS Busy"))) {
                reply(QStringLiteral("iUNPUBLISH = BUSY\""));
            } else {
                reply(QStringLiteral("iUNPUBLISH = FAILED"));
            }
            break;
        }
        case Command::WebPage: {
            if (!result.ok()) {
                setText1(result.error);
                reply(
                    QStringLiteral("iWEBPAGE = ") + m_running->tag + kCrLf +
                    (timedOut ? QStringLiteral("TIMEOUT") : QStringLiteral("FAILED - ") + reasonOf(result)));
                break;
            }
            const QString page = bodyText(result).trimmed();
            showTime();
            setText1(page);
            // The tag comes from the running job, since iTag may already belong to a later call. A
            // tag of "t1" gives "iWEBPAGE = t1", a line break and the page.
            reply(QStringLiteral("iWEBPAGE = ") + m_running->tag + kCrLf + page);
            break;
        }
    }
    finish();
}

void PublisherWorker::fail(const Job& job, const QString& reason) {
    // Each request is answered: the caller's wait ends with the reason.
    QString text;
    switch (job.command) {
        case Command::GetInternetIP:
            // A known address is a better answer than the failure, as in onFinished.
            text = QStringLiteral("iGETINTERNETIP = ") + (iInternetIP.trimmed().isEmpty()
                                                              ? QStringLiteral("FAILED - ") + reason
                                                              : iInternetIP.trimmed());
            break;
        case Command::GetServerList:
            text = QStringLiteral("iGETSERVERLIST = FAILED - ") + reason;
            break;
        case Command::Login:
            text = QStringLiteral("iPUBLISH = FAILED - ") + reason;
            break;
        case Command::Refresh:
            text = QStringLiteral("iREFRESH = FAILED - ") + reason;
            break;
        case Command::Logout:
            text = QStringLiteral("iUNPUBLISH = FAILED - ") + reason;
            break;
        case Command::WebPage:
            text = QStringLiteral("iWEBPAGE = ") + job.tag + kCrLf + QStringLiteral("FAILED - ") + reason;
            break;
    }
    setText1(stampedText(text));
    reply(text);
    finish();
}

void PublisherWorker::finish() {
    if (!m_running)
        return;
    // Copied out before the reset; the slot is already free when requestDone is emitted.
    const Command command = m_running->command;
    m_running.reset();
    // An active command timer will start the next job itself. Otherwise the start goes through the
    // event loop, so a queue of jobs that fail at once does not nest begin inside finish.
    // m_startScheduled keeps a second finish from arranging another start.
    if (!m_queue.empty() && !m_timer1.isActive() && !m_startScheduled) {
        m_startScheduled = true;
        QTimer::singleShot(0, this, [this] {
            m_startScheduled = false;
            // A post made in the meantime has restarted the wait, and its tick then starts the
            // queue.
            if (!m_timer1.isActive())
                startNext();
        });
    }
    Q_EMIT requestDone(command);
}

void PublisherWorker::reply(const QString& text) {
    // Without a caller the text is dropped, while the request still finishes normally.
    if (m_caller)
        m_caller->AcceptMsg(text);
}

void PublisherWorker::showTime() {
    m_display.LBLT = m_clock.localNow().toString(QStringLiteral("yyyy MM dd HH:mm:ss"));
    Q_EMIT displayChanged();
}

void PublisherWorker::setText1(const QString& text) {
    m_display.Text1 = text;
    Q_EMIT displayChanged();
}

QString PublisherWorker::stampedText(const QString& text) const {
    return m_clock.localNow().toString(QStringLiteral("yyyyMMdd HH:mm:ss")) + QStringLiteral("   ") + text;
}

}  // namespace velisto
