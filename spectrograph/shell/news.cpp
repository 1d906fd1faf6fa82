/*
 * Fetches the published news text, compares the version it names with the running one, shows it
 * and keeps a local copy. CheckForNews starts one background fetch, and both its end and a failure
 * to start lead to fetched, which takes the busy pointer down and decides what is shown.
 * m_checking marks the fetch in progress and lets onFinished tell its own answer from a stray one.
 * The parsing is done by free functions that hold no state; followLink uses one of them to choose
 * between browser and updater.
 */
#include "spectrograph/shell/news.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <utility>

#include "common/number_text.h"
#include "common/text_1252.h"
#include "desktop/os_services.h"
#include "platform/files/atomic_file.h"
#include "platform/http_get.h"
#include "platform/process.h"
#include "platform/user_prompts.h"
#include "spectrograph/shell/news_settings.h"
#include "spectrograph/state/run_state.h"

namespace spectrograph::shell {

namespace {

const QString kVersionMark = QStringLiteral("Latest Zidizedaduve version: ");
const QString kIssueMark = QStringLiteral("Zidizedaduve News ");
const QString kCrLf = QStringLiteral("\r\n");
// Limits both the fetch and the read of the local copy, so neither can bring more than 262144
// bytes into memory.
constexpr qint64 kMaxNewsBytes = 256 * 1024;
constexpr int kEscapePollMs = 100;

int numberIn(const QString& text) {
    return static_cast<int>(common::val(text));
}

}  // namespace

QString newsAddress(const QString& newsHost) {
    return QStringLiteral("http://") + newsHost + QStringLiteral("/spec/spectrographnews.txt");
}

// Without the mark the date starts at index 17, the length of the mark less one. A text too short
// for that gives an empty or shorter date, not an error.
QString newsIssueDate(const QString& text) {
    const qsizetype mark = text.indexOf(kIssueMark);
    const qsizetype start = mark < 0 ? kIssueMark.size() - 1 : mark + kIssueMark.size();
    return text.mid(start, 10);
}

VersionVerdict compareNewsVersion(const QString& text, ProgramVersion own) {
    const qsizetype d1 = text.indexOf(u'.');
    if (d1 < 0)
        return VersionVerdict::NotSaid;
    const qsizetype d2 = text.indexOf(u'.', d1 + 1);
    if (d2 < 0)
        return VersionVerdict::NotSaid;
    const qsizetype e = text.indexOf(kCrLf, d2 + 1);
    if (e < 0)
        return VersionVerdict::NotSaid;
    // Takes at most two characters before the dot, clamped so that a dot at index 0 or 1 does not
    // reach before the start of the text.
    const int major = numberIn(text.mid(std::max<qsizetype>(0, d1 - 2), std::min<qsizetype>(2, d1)));
    const int minor = numberIn(text.mid(d1 + 1, d2 - d1 - 1));
    const int revision = numberIn(text.mid(d2 + 1, e - d2 - 1));
    if (major != own.major)
        return major > own.major ? VersionVerdict::Outdated : VersionVerdict::NotSaid;
    if (minor != own.minor)
        return minor > own.minor ? VersionVerdict::Outdated : VersionVerdict::NotSaid;
    return revision > own.revision ? VersionVerdict::Outdated : VersionVerdict::Latest;
}

NewsLink classifyNewsSelection(const QString& selection, const QString& newsHost) {
    const QString s = selection.trimmed();
    const QString upper = s.toUpper();
    const bool web =
        upper.startsWith(QStringLiteral("HTTP://")) || upper.startsWith(QStringLiteral("HTTPS://"));
    if (s.size() < 13 || !web || s.indexOf(u'.') < 8 || s.contains(u' '))
        return {};
    const QUrl url(s, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    const QUrl configured(QStringLiteral("http://") + newsHost, QUrl::StrictMode);
    // An explicit port must match too: port(-1) gives -1 when none is written, so host:80 is not
    // the same as the bare host. User information before the host also rules an installer out.
    const bool newsHostExactly = configured.isValid() && !configured.host().isEmpty() &&
                                 url.host() == configured.host() && url.port(-1) == configured.port(-1) &&
                                 url.userInfo().isEmpty();
    // Both the path and the whole selection must end in ".exe", so "setup.exe?x=1" is a page, not
    // an installer. The test is case-sensitive: "SETUP.EXE" is a page as well.
    if (newsHostExactly && url.path().endsWith(QStringLiteral(".exe")) && s.endsWith(QStringLiteral(".exe")))
        return {NewsLink::Kind::Installer, url.toString(QUrl::FullyEncoded)};
    return {NewsLink::Kind::Page, s};
}

NewsCheck::NewsCheck(NewsServices services, QObject* parent) : QObject(parent), m_s(std::move(services)) {
    m_escapePoll = new QTimer(this);
    m_escapePoll->setInterval(kEscapePollMs);
    connect(m_escapePoll, &QTimer::timeout, this, &NewsCheck::pollEscape);
    connect(&m_s.http, &platform::HttpGet::finished, this, &NewsCheck::onFinished);
}

NewsCheck::~NewsCheck() {
    // A fetch still running is dropped without its answer: nothing is shown or asked any more.
    disconnect(&m_s.http, nullptr, this, nullptr);
    if (m_checking)
        m_s.http.cancel();
}

void NewsCheck::CheckForNews(int howto) {
    // One fetch at a time: a menu check during the one made at start takes over its answer.
    if (m_checking) {
        // The stronger request wins: a menu check (1) joining the start check (0) makes the answer
        // be shown even for an issue already seen.
        m_howto = std::max(m_howto, howto);
        return;
    }
    m_howto = howto;
    // Set once per fetch and taken down in fetched, so every way out of here after this line has
    // to end there.
    m_s.busyPointer.setBusyPointer(true);
    if (!m_s.internetConnected()) {
        fetched(QString(), true);
        return;
    }
    platform::HttpRequestLimits limits;
    limits.connectTimeoutMs = kNewsDeadlineMs;
    limits.idleTimeoutMs = kNewsDeadlineMs;
    limits.totalTimeoutMs = kNewsDeadlineMs;
    limits.maxBytes = kMaxNewsBytes;
    // Cleared before the fetch, or an Escape pressed earlier would cancel it at the first poll.
    m_s.run.EscPressed = false;
    // Set first: an answer that came at once would otherwise be taken for a stray one.
    m_checking = true;
    if (!m_s.http.get(QUrl(newsAddress(m_s.newsHost)), limits)) {
        m_checking = false;
        fetched(QString(), true);
        return;
    }
    // The answer may have come inside get, with m_checking already cleared. Starting the timer
    // then would leave it running with nothing to stop it.
    if (m_checking)
        m_escapePoll->start();
}

void NewsCheck::pollEscape() {
    if (m_checking && (m_s.run.EscPressed || m_s.run.Quitting))
        m_s.http.cancel();
}

void NewsCheck::onFinished(const platform::HttpResult& result) {
    if (!m_checking)
        return;
    // Cleared before fetched runs, so that a check requested from there starts its own fetch
    // instead of joining the finished one.
    m_checking = false;
    m_escapePoll->stop();
    fetched(result.ok() ? common::fromWindows1252(result.body) : QString(), !result.ok());
}

void NewsCheck::fetched(const QString& received, bool abandoned) {
    m_s.busyPointer.setBusyPointer(false);
    if (m_s.run.Quitting)
        return;
    QString text = received;
    bool fromDisk = false;
    qsizetype p = text.indexOf(kVersionMark);
    // An answer without the version mark is not taken for news, even if the transfer succeeded.
    // The start check then ends without a word, and the menu check turns to the local copy.
    if (p < 0 || text.isEmpty() || abandoned) {
        if (m_howto != 1) {
            m_s.run.EscPressed = false;
            return;
        }
        if (abandoned)
            text.clear();
        LoadNews(text);
        fromDisk = true;
        p = text.indexOf(kVersionMark);
    }
    m_s.run.EscPressed = false;
    // Reached without a mark when the local copy could not be read, which LoadNews has already
    // told the user, or when it holds no mark either.
    if (p < 0)
        return;
    const QString date = newsIssueDate(text);
    const QString last = storedLastNewsDate(m_s.settings);
    if (m_howto != 1 && date == last)
        return;
    // Only the start check records the date. An issue seen through the menu is therefore still
    // shown at the next start, unless a start has recorded it before.
    if (m_howto == 0)
        storeLastNewsDate(m_s.settings, date);
    switch (compareNewsVersion(text, m_s.version)) {
        case VersionVerdict::Outdated:
            m_s.log.setStatusText(
                QStringLiteral("You do not have the latest version of Zidizedaduve installed"));
            break;
        case VersionVerdict::Latest:
            m_s.log.setStatusText(QStringLiteral("You have the latest version of Zidizedaduve installed"));
            break;
        case VersionVerdict::NotSaid:
            break;
    }
    m_s.screen.showNews(text, fromDisk);
    if (!text.isEmpty())
        SaveNews(text);
}

QString NewsCheck::localCopyPath() const {
    return QDir(m_s.supportFolder()).filePath(kNewsLocalCopy);
}

// Appends to text only on success; a failed read leaves it as it came in. An empty file counts as
// a failure.
bool NewsCheck::LoadNews(QString& text) {
    QFile file(localCopyPath());
    QString reason;
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
    } else {
        const QByteArray bytes = file.read(kMaxNewsBytes);
        if (bytes.isEmpty()) {
            reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                          : QStringLiteral("Input past end of file");
        } else {
            QString body = common::fromWindows1252(bytes);
            // Line ends are unified first and written back as CR LF, so "a", LF, "b" and the same
            // lines with CR LF load alike. The empty piece that split leaves after a final line
            // end is dropped, or each load would show an extra blank line.
            body.replace(kCrLf, QStringLiteral("\n"));
            QStringList lines = body.split(u'\n');
            if (lines.last().isEmpty())
                lines.removeLast();
            for (const QString& line : std::as_const(lines))
                text += line + kCrLf;
            return true;
        }
    }
    m_s.prompts.message(
        QStringLiteral("There was an error loading Zidizedaduve News fom disk.") + kCrLf + reason, QString(),
        platform::MsgButtons::Ok);
    return false;
}

void NewsCheck::SaveNews(const QString& text) {
    if (text.isEmpty())
        return;
    // A copy that cannot be written is not worth a message: the next check writes it again.
    (void)platform::writeFileAtomically(localCopyPath(), common::toWindows1252(text + kCrLf));
}

bool NewsCheck::autoNews() const {
    // Starts as true because a stored text that is no yes/no leaves the variable untouched.
    bool on = true;
    readAutoNews(m_s.settings, on);
    return on;
}

void NewsCheck::setAutoNews(bool on) {
    storeAutoNews(m_s.settings, on);
}

NewsCheck::LinkOutcome NewsCheck::followLink(const QString& selection) {
    const NewsLink link = classifyNewsSelection(selection, m_s.newsHost);
    // A selection that is no link ends here, before the question, so a double click on plain text
    // disturbs nobody.
    if (link.kind == NewsLink::Kind::None)
        return LinkOutcome::Nothing;
    const auto answer = m_s.prompts.message(
        QStringLiteral("Fenlowe Zidizedaduve will close. Please save any unsaved data before hitting the OK "
                       "button. Press Cancel to stop this update."),
        QString(), platform::MsgButtons::OkCancel);
    if (answer != platform::MsgResult::Ok)
        return LinkOutcome::Cancelled;
    if (link.kind == NewsLink::Kind::Page) {
        desktop::OpenDocument(m_s.launcher, link.address);
        return LinkOutcome::PageOpened;
    }
    // The address is the updater's own argument; it checks what it downloads before running it.
    const auto started = m_s.launcher.startDetached(m_s.updaterProgram, {QStringLiteral("|U"), link.address});
    // A failed start is reported as Cancelled and the program stays open; exitProgram is called
    // only once the updater has been started.
    if (!started.ok()) {
        m_s.prompts.message(QStringLiteral("The updater could not be started.") + kCrLf + started.errorText(),
                            QString(), platform::MsgButtons::Ok);
        return LinkOutcome::Cancelled;
    }
    m_s.exitProgram();
    return LinkOutcome::UpdateStarted;
}

}  // namespace spectrograph::shell
