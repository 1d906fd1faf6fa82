#pragma once
// The link to the publisher program (a session-bus service): it is started when absent, its
// object is set up once, and its reply texts publish, renew and withdraw this server and fill the
// located-server list a client connects from.

#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <optional>

#include "spectrograph/network/network_host.h"
#include "spectrograph/network/publisher_replies.h"
#include "spectrograph/state/publisher.h"

namespace platform {
class Clock;
class SettingsStore;
class UiWait;
class UserPrompts;
}  // namespace platform
namespace spectrograph::state {
struct RunState;
struct ShellOptions;
struct ShellState;
class SessionLog;
}  // namespace spectrograph::state

namespace spectrograph::network {

// The publisher's object, reached by member name.
class PublisherObject {
public:
    virtual ~PublisherObject() = default;
    virtual bool programRunning() const = 0;
    // Starts the program and waits for it on the bus; false when the program cannot be started.
    virtual bool startProgram() = 0;
    virtual bool create() = 0;
    // Where the object sends its replies.
    virtual QString reportHandle() const = 0;
    virtual void set(const QString& name, const QVariant& value) = 0;
    virtual QVariant get(const QString& name) = 0;
    virtual void call(const QString& member) = 0;
    // Each reply text the object sends back, in order.
    virtual void setReplyHandler(std::function<void(const QString&)> handler) = 0;
};

// The main window's parts the link shows: the server list List1 and two menu entries.
class PublisherWindow {
public:
    virtual ~PublisherWindow() = default;
    // The rows, and for each the tooltip that names its address and port.
    virtual void setServerRows(const QStringList& rows, const QStringList& tips) = 0;
    // -1 when no row is selected.
    virtual int selectedServerRow() const = 0;
    virtual void setMakePublic(bool checked) = 0;
    virtual void enableMakePublic() = 0;
    virtual void setShowPublisher(bool checked) = 0;
};

class BusPublisherLink final : public state::Publisher {
public:
    static constexpr int kAddressWaitMs = 5000;
    static constexpr int kWithdrawWaitMs = 3000;
    static constexpr int kListAnswerWaitMs = 20'000;
    // A publication is renewed this long after it succeeded.
    static constexpr int kRenewEveryMinutes = 3;

    struct Services {
        state::RunState& run;
        state::ShellOptions& options;
        state::ShellState& shell;
        platform::SettingsStore& settings;
        platform::UserPrompts& prompts;
        state::SessionLog& log;
        platform::UiWait& wait;
        PublisherObject& publisher;
        PublisherWindow& window;
        const platform::Clock& clock;
        // The publisher answers a list request within its 15 s deadline; after this long without
        // an answer the client says the list was not retrieved.
        int listAnswerWaitMs = kListAnswerWaitMs;
    };
    explicit BusPublisherLink(Services services);

    void StartPublisher() override;
    bool PublisherLoaded() const override { return m_loaded; }
    void ShutDown() override;
    void release() override {}
    void startPublisher() override;
    void preparePublication() override;
    bool IsPublished() const override { return m_isPublished; }
    void ILSLogout() override;
    void GetInternetIP() override;
    void RefreshServer() override;
    void PublishServer() override;
    void setPublisherRefresh(bool enabled) override;
    void EnsurePublisher() override;
    void GetServerList() override;
    std::optional<ServerChoice> selectedServer() const override;

    // A reply text of the publisher.
    void txtPublisher_Change(const QString& text);
    void mnuMakePublic_Click();
    void mnuShowPublisher_Click();

    const QList<LocatedServer>& locatedServers() const { return m_servers; }
    // Told each address the publisher reports and the link takes (empty function: nobody).
    void setInternetIpListener(std::function<void(const QString&)> listener) {
        m_ipListener = std::move(listener);
    }

private:
    void ListServers(const QString& source);
    void listNotRetrieved(const QString& reason);
    void takeInternetIp(const QString& text);

    Services m_s;
    bool m_loaded = false;
    bool m_isPublished = false;
    QList<LocatedServer> m_servers;
    std::function<void(const QString&)> m_ipListener;
    QTimer m_listAnswer;  // from a list request to its answer
};

}  // namespace spectrograph::network
