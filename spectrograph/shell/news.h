#pragma once
// The news text the maker publishes: fetched at start (shown once per issue) or on request
// (shown always, from the local copy when the server cannot be reached), compared with the
// program's version, kept as a local copy. An installer address chosen in the news window is
// handed to the updater.

#include <QObject>
#include <QString>

#include <functional>

#include "spectrograph/shell/startup.h"
#include "spectrograph/state/busy_pointer.h"
#include "spectrograph/state/session_log.h"

class QTimer;

namespace platform {
class HttpGet;
class ProcessLauncher;
class SettingsStore;
class UserPrompts;
struct HttpResult;
}  // namespace platform

namespace spectrograph::state {
struct RunState;
}

namespace spectrograph::shell {

inline constexpr int kNewsDeadlineMs = 12000;
inline const QString kNewsLocalCopy = QStringLiteral("spectrographnews.txt");

// "http://" + host + "/spec/spectrographnews.txt".
QString newsAddress(const QString& newsHost);
// The issue date: the 10 characters after "Zidizedaduve News " (from the 18th character when
// the mark is missing).
QString newsIssueDate(const QString& text);

enum class VersionVerdict { Latest, Outdated, NotSaid };
// Reads major.minor.revision from the first "." of the text on and compares it with own.
VersionVerdict compareNewsVersion(const QString& text, ProgramVersion own);

// What a double click on a selection of the news window asks for.
struct NewsLink {
    enum class Kind { None, Installer, Page };
    Kind kind = Kind::None;
    QString address;
};
// None for anything that is not a web address; Installer only for an http or https address of
// exactly the news host whose path ends in ".exe"; any other address is a page to browse.
NewsLink classifyNewsSelection(const QString& selection, const QString& newsHost);

// The news window; implemented by the main window's forms.
class NewsScreen {
public:
    virtual ~NewsScreen() = default;
    // Shows the news window (modeless) with text; fromDisk changes its caption.
    virtual void showNews(const QString& text, bool fromDisk) = 0;
};

struct NewsServices {
    platform::HttpGet& http;
    platform::SettingsStore& settings;
    platform::UserPrompts& prompts;
    platform::ProcessLauncher& launcher;
    state::RunState& run;  // EscPressed
    NewsScreen& screen;
    // The support folder that holds the local copy.
    std::function<QString()> supportFolder;
    std::function<bool()> internetConnected;
    // The updater program's path.
    QString updaterProgram;
    // Ends the program (the main window's Exit command).
    std::function<void()> exitProgram;
    QString newsHost;
    ProgramVersion version;
    state::BusyPointer& busyPointer;
    // The status line says whether this version is the latest.
    state::SessionLog& log;
};

class NewsCheck : public QObject {
    Q_OBJECT
public:
    explicit NewsCheck(NewsServices services, QObject* parent = nullptr);
    ~NewsCheck() override;

    // 0: the check made at start; 1: the menu command. The fetch runs in the background (given
    // up after its deadline or on Escape) and the rest follows when it ends.
    void CheckForNews(int howto);
    bool checking() const { return m_checking; }

    // text with the local copy appended; false (after saying why) when it cannot be read.
    bool LoadNews(QString& text);
    void SaveNews(const QString& text);

    bool autoNews() const;
    // The news window's "check at start" box, stored as it closes.
    void setAutoNews(bool on);

    enum class LinkOutcome { Nothing, Cancelled, UpdateStarted, PageOpened };
    // A double click in the news window on selection: asks first, then hands an installer to
    // the updater and ends the program, or opens a page in the browser.
    LinkOutcome followLink(const QString& selection);

private:
    void fetched(const QString& text, bool abandoned);
    void onFinished(const platform::HttpResult& result);
    void pollEscape();
    QString localCopyPath() const;

    NewsServices m_s;
    QTimer* m_escapePoll = nullptr;
    int m_howto = 0;
    bool m_checking = false;
};

}  // namespace spectrograph::shell
