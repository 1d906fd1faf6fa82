#pragma once
// The publisher as start-up and shutdown see it: start its program, and at exit shut it down
// and release the object. NullPublisherLink does nothing until the publisher link lands; it also
// answers run control (never published) and the publisher's menu entries stay disabled.

#include "spectrograph/acquisition/run_neighbours.h"
#include "spectrograph/network/network_host.h"

namespace spectrograph::network {

class PublisherLink {
public:
    virtual ~PublisherLink() = default;
    // Starts the publisher program unless it runs already.
    virtual void StartPublisher() = 0;
    // The publisher object has been created.
    virtual bool PublisherLoaded() const = 0;
    // The publisher's ShutDown.
    virtual void ShutDown() = 0;
    // Releases the publisher object.
    virtual void release() = 0;
};

class NullPublisherLink final : public PublisherLink, public acquisition::RunPublisher, public NetPublisher {
public:
    void StartPublisher() override {}
    bool PublisherLoaded() const override { return false; }
    void ShutDown() override {}
    void release() override {}
    void startPublisher() override {}
    void preparePublication() override {}
    bool IsPublished() const override { return false; }
    void ILSLogout() override {}
    void GetInternetIP() override {}
    void RefreshServer() override {}
    void PublishServer() override {}
    void setPublisherRefresh(bool) override {}
    void EnsurePublisher() override {}
    std::optional<ServerChoice> selectedServer() const override { return std::nullopt; }
};

}  // namespace spectrograph::network
