#pragma once
// The publisher of the server's address: the program and its object, the publication of this
// server and its withdrawal, and the list of published servers a client connects from. Start-up,
// run control, the sweep timer, the network modes and shutdown use it.

#include <QString>

#include <optional>

namespace spectrograph::state {

// A server chosen in the located-server list.
struct ServerChoice {
    QString name;
    QString address;
    int port = 0;
};

class Publisher {
public:
    virtual ~Publisher() = default;
    // Starts the publisher program unless it runs already.
    virtual void StartPublisher() = 0;
    // The program started and its object set up, once.
    virtual void EnsurePublisher() = 0;
    // The publisher object has been set up.
    virtual bool PublisherLoaded() const = 0;
    // The object set up, its calls made blocking.
    virtual void startPublisher() = 0;
    virtual void preparePublication() = 0;
    virtual bool IsPublished() const = 0;
    virtual void ILSLogout() = 0;
    virtual void GetInternetIP() = 0;
    virtual void RefreshServer() = 0;
    virtual void PublishServer() = 0;
    virtual void setPublisherRefresh(bool enabled) = 0;
    // Asks for the located servers; they reach List1 with the publisher's reply.
    virtual void GetServerList() = 0;
    virtual std::optional<ServerChoice> selectedServer() const = 0;
    // The publisher's ShutDown.
    virtual void ShutDown() = 0;
    // Releases the publisher object.
    virtual void release() = 0;
};

}  // namespace spectrograph::state
