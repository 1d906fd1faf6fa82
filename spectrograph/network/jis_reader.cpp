/*
 * Keeps one socket to the information server on this machine and turns its replies into text.
 * Bytes collect in m_pending until the join timer runs out; SocketJIS_OnDataArrived then gets them
 * as one answer, keeps it in m_jisText and, during a run, passes it on to the log and, if chosen,
 * the annotations and banners. startConnection serves both the waiting and the callback way to
 * connect and drops the old link first. FormatJIS picks single values out of the form that
 * jisBannerForm makes.
 */
#include "spectrograph/network/jis_reader.h"

#include "common/date_value.h"
#include "common/number_text.h"
#include "common/text_1252.h"
#include "platform/clock.h"
#include "platform/settings_store.h"
#include "platform/tcp_socket.h"
#include "platform/ui_wait.h"
#include "spectrograph/network/jis_settings.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/session_log.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"

#include <QLocale>

#include <cmath>

namespace spectrograph::network {

namespace {

const QString kFourBlanks = QStringLiteral("    ");

// The text after key up to the next four blanks; empty when either is missing.
QString valueAfter(const QString& data, const QString& key) {
    const qsizetype at = data.indexOf(key);
    if (at < 0)
        return {};
    const qsizetype from = at + key.size();
    // With the key "CML3 = ", the text "CML3 = 120    IO PHASE" gives "120". Without the four
    // blanks nothing marks the end, so the value counts as missing.
    const qsizetype end = data.indexOf(kFourBlanks, from);
    return end < 0 ? QString() : data.mid(from, end - from);
}

}  // namespace

QString FormatJIS(const QString& jisData, const QString& jisRequest) {
    if (jisData.isEmpty())
        return {};
    // The rows set the output order, whatever the order in the request. DATE, TIME, JHA and SHA
    // have no row, so requesting them adds nothing to the result.
    static const struct {
        const char* word;
        const char* label;
        const char* key;
    } kItems[] = {{"LMST", "", "LMSTTIME =  "},
                  {"JUPALT", " JUPALT ", "JUP ALT = "},
                  {"JUPAZ", " JUPAZ ", "JUP AZ = "},
                  {"SUNALT", " SUNALT ", "SUN ALT = "},
                  {"SUNAZ", " SUNAZ ", "SUNAZ = "},
                  {"CML3", " CML3 ", "CML3 = "},
                  {"IOPHASE", " IOPHASE ", "IO PHASE = "},
                  {"ACTIVEMODE", " ACTIVE MODE ", "MODE = "}};
    QString result;
    for (const auto& item : kItems) {
        if (!jisRequest.contains(QLatin1String(item.word)))
            continue;
        result += kFourBlanks + QLatin1String(item.label) + valueAfter(jisData, QLatin1String(item.key));
    }
    return result;
}

QString jisRequestText(const std::function<bool(const QString& word)>& chosen) {
    QString request;
    for (const char* word : kJisRequestWords) {
        if (chosen(QLatin1String(word)))
            request += QLatin1Char(' ') + QLatin1String(word) + QLatin1Char(' ');
    }
    return request;
}

// Turning line breaks into four blanks gives valueAfter its end mark: "CML3 = 120" with a CR LF
// becomes the same text followed by seven blanks.
QString jisBannerForm(const QString& answer) {
    return QString(answer).replace(QStringLiteral("\r\n"), kFourBlanks) + QStringLiteral("   ");
}

JisReader::JisReader(Services services, QObject* parent) : QObject(parent), m_s(std::move(services)) {
    m_join.setSingleShot(true);
    m_join.setInterval(kJoinMs);
    connect(&m_join, &QTimer::timeout, this, [this] {
        // Taken out before the handler runs, so bytes that arrive meanwhile begin a new answer.
        const QByteArray answer = m_pending;
        m_pending.clear();
        SocketJIS_OnDataArrived(answer);
    });
}

JisReader::~JisReader() = default;

bool JisReader::jisConnected() const {
    return m_socket && m_socket->isConnected();
}

void JisReader::closeJis() {
    m_asyncPending = false;
    if (m_socket) {
        // Signals are cut before the abort, so closing on purpose does not reach onDisconnected
        // and log a lost link.
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket.reset();
    }
    // A half-collected answer must not be joined to the first bytes of the next connection.
    m_pending.clear();
    m_join.stop();
}

void JisReader::startConnection() {
    closeJis();
    m_socket = m_s.makeSocket();
    platform::TcpSocket* socket = m_socket.get();
    connect(socket, &platform::TcpSocket::dataArrived, this, [this, socket] {
        m_pending += socket->readAll();
        if (m_pending.size() > kMaxAnswerBytes)
            m_pending = m_pending.right(kMaxAnswerBytes);
        // Each piece restarts the wait: pieces at 0, 100 and 200 ms are handled as one answer at
        // about 350 ms.
        m_join.start();
    });
    connect(socket, &platform::TcpSocket::disconnected, this, [this] { onDisconnected(); });
    connect(socket, &platform::TcpSocket::connected, this, [this] {
        // ConnectToJISstream leaves the flag false, so a callback kept from an earlier call does
        // not run for it.
        if (!m_asyncPending)
            return;
        m_asyncPending = false;
        if (m_onConnected)
            m_onConnected();
    });
    socket->connectToHost(QStringLiteral("127.0.0.1"), m_s.port);
}

void JisReader::ConnectToJISstream() {
    m_s.log.setStatusText(QStringLiteral("Connecting to Dorvane"));
    startConnection();
    m_s.run.EscPressed = false;
    m_s.log.setStatusText(QStringLiteral("Connecting to JIS"));
    m_s.log.AddtoLog(QStringLiteral("Connecting to JIS"));
    m_s.log.setStatusText(QStringLiteral("Connecting to JIS  Press Escape to cancel."));
    const platform::WaitEnd end = m_s.wait.wait(kConnectWaitMs, [this] { return jisConnected(); });
    QString outcome;
    // The link is tested before the reason the wait ended, so a connection made right at the
    // deadline still counts.
    if (jisConnected())
        outcome = QStringLiteral("Connected to JIS");
    else if (end == platform::WaitEnd::Deadline)
        outcome = QStringLiteral("Timed out connecting to JIS. Make sure Dorvane is running.");
    else
        outcome = QStringLiteral("Not Connected to JIS");
    m_s.log.setStatusText(outcome);
    m_s.log.AddtoLog(outcome);
}

void JisReader::connectJisAsync(std::function<void()> onConnected) {
    if (m_asyncPending)
        return;
    startConnection();
    m_onConnected = std::move(onConnected);
    // Set after startConnection, because the closeJis inside it clears the flag.
    m_asyncPending = true;
}

void JisReader::writeJis(const QByteArray& request) {
    if (jisConnected())
        (void)m_socket->write(request);
}

void JisReader::onDisconnected() {
    // The planner closed the link: reported without a modal box, so a run goes on undisturbed.
    m_s.log.setStatusText(QStringLiteral("JIS Disconnected!"));
    m_s.log.AddtoLog(QStringLiteral("JIS Disconnected!"));
}

void JisReader::SocketJIS_OnDataArrived(const QByteArray& bytes) {
    const QString answer = common::fromWindows1252(bytes);
    // Stored outside a run too, so a requester waiting on JISreply gets its answer; the steps
    // below need a run.
    m_jisText = answer;
    if (!m_s.run.Scanning)
        return;
    if (m_s.options.AnnotateJISdata) {
        const double now = common::fromQDateTime(m_s.clock.localNow()) + m_s.shell.UTCorrection;
        // Cuts the time, in days, to its whole second. The added 1e-6 s keeps rounding dust from
        // losing one: 43199.9999999 s becomes 43200, not 43199.
        const double wholeSecond = std::floor(now * 86400.0 + 1e-6) / 86400.0;
        m_s.annotations.AddLiveAnnotation(answer, wholeSecond, 0, 0.8 * m_s.run.HiF, 0, -99999, 0);
    }
    if (m_s.options.ShowJISinBanner) {
        // Replaces the plain text before drawing, so a redraw that calls bannerText sees the new
        // answer; the log below still gets the line breaks.
        m_jisText = jisBannerForm(answer);
        for (int which : {0, 1}) {
            if (m_s.options.BannerInUse[which].contains(QLatin1String("<JIS>")))
                m_s.banners.DrawBanner(which);
        }
    }
    m_s.log.AddtoLog(answer);
}

void JisReader::mnuConnectToDorvane_Click() {
    auto& o = m_s.options;
    o.JISstreamOn = !o.JISstreamOn;
    if (o.JISstreamOn && !jisConnected())
        ConnectToJISstream();
    // Stored even when connecting failed; switching off leaves an open link alone.
    storeJisStreamOn(m_s.settings, o.JISstreamOn);
}

void JisReader::mnuGetDorvaneCharts_Click(double start, double end, double t) {
    if (!jisConnected())
        ConnectToJISstream();
    if (!jisConnected()) {
        m_s.log.AddtoLog(
            QStringLiteral("Could not connect to JIS server with msg: Could not connect to JIS"));
        return;
    }
    (void)m_socket->write(QByteArrayLiteral("P ") + common::plainText(t).toLatin1());
    // The moment goes out on its own before the chart's span.
    m_socket->flush();
    // The span goes out with the locale's decimal sign, 45000.5 as "45000,5" where that is a
    // comma, while the moment above keeps the form plainText gives.
    const QChar separator = QLocale().decimalPoint().front();
    const auto local = [separator](double v) {
        return common::plainText(v).replace(QLatin1Char('.'), separator);
    };
    (void)m_socket->write(
        common::toWindows1252(QStringLiteral("U ") + local(start) + QLatin1Char(' ') + local(end)));
}

}  // namespace spectrograph::network
