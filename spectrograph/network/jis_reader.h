#pragma once
// The reader of the planner's Jupiter information server (127.0.0.1:4711): requests during runs,
// each answer a live annotation, a session-log line and the text of the banner token "<JIS>".

#include <QByteArray>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

#include "spectrograph/network/network_host.h"
#include "spectrograph/state/information_stream.h"

namespace platform {
class Clock;
class SettingsStore;
class TcpSocket;
class UiWait;
}  // namespace platform
namespace spectrograph::state {
struct RunState;
struct ShellOptions;
struct ShellState;
class SessionLog;
}  // namespace spectrograph::state

namespace spectrograph::network {

// The requested items of an answer in its banner form, for the banner token "<JIS>".
QString FormatJIS(const QString& jisData, const QString& jisRequest);
// The words of the items the options window offers, in the order it writes them.
inline constexpr const char* kJisRequestWords[] = {"DATE",    "TIME",       "LMST",  "JUPALT",
                                                   "JUPAZ",   "SUNALT",     "SUNAZ", "CML3",
                                                   "IOPHASE", "ACTIVEMODE", "JHA",   "SHA"};
// The request text of the chosen words: each with a blank before and after, in that order.
QString jisRequestText(const std::function<bool(const QString& word)>& chosen);
// An answer's banner form: each CR LF four blanks, three blanks at the end.
QString jisBannerForm(const QString& answer);

class JisReader final : public QObject, public state::InformationStream {
public:
    static constexpr quint16 kPort = 4711;
    static constexpr int kConnectWaitMs = 4000;
    // Pieces of one answer arrive within this time of each other.
    static constexpr int kJoinMs = 150;
    static constexpr qsizetype kMaxAnswerBytes = 8192;

    struct Services {
        state::RunState& run;
        state::ShellOptions& options;
        state::ShellState& shell;
        platform::SettingsStore& settings;
        const platform::Clock& clock;
        state::SessionLog& log;
        platform::UiWait& wait;
        std::function<std::unique_ptr<platform::TcpSocket>()> makeSocket;
        state::ChartAnnotations& annotations;
        state::ChartBanners& banners;
        quint16 port = kPort;
    };
    explicit JisReader(Services services, QObject* parent = nullptr);
    ~JisReader() override;

    bool jisConnected() const override;
    void closeJis() override;
    void ConnectToJISstream() override;
    void connectJisAsync(std::function<void()> onConnected) override;
    void writeJis(const QByteArray& request) override;

    // "Connect to Dorvane": keeps the link or stops the automatic requests.
    void mnuConnectToDorvane_Click();

    // "Get Dorvane charts": asks the planner to show the moment t (date value) of the chart that
    // runs from start to end, connecting first when needed.
    void mnuGetDorvaneCharts_Click(double start, double end, double t);

    // The last answer, or its banner form.
    QString JISreply() const override { return m_jisText; }
    // Emptied by a requester before it waits for an answer.
    void clearJISreply() override { m_jisText.clear(); }
    // One whole answer.
    void SocketJIS_OnDataArrived(const QByteArray& answer);

private:
    void startConnection();
    void onDisconnected();

    Services m_s;
    std::unique_ptr<platform::TcpSocket> m_socket;
    std::function<void()> m_onConnected;
    QByteArray m_pending;
    QTimer m_join;
    QString m_jisText;
    bool m_asyncPending = false;
};

}  // namespace spectrograph::network
