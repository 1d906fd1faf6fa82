#pragma once
// The publisher's object on the session bus: when its bus name is absent the bus starts the
// installed program (its service file), else the program is started from the program folder;
// every member is called by name.

#include <QDBusConnection>

#include <memory>

#include "spectrograph/network/publisher_link.h"

namespace platform {
class BusClassClient;
class ProcessLauncher;
}  // namespace platform

namespace spectrograph::network {

class BusPublisherObject final : public PublisherObject {
public:
    static constexpr const char* kProgrammaticId = "Velisto.ClassPublisher";
    static constexpr int kStartWaitMs = 5000;

    BusPublisherObject(QDBusConnection bus, platform::ProcessLauncher& launcher, QString program,
                       platform::UiWait& wait);
    ~BusPublisherObject() override;

    bool programRunning() const override;
    bool startProgram() override;
    bool create() override;
    QString reportHandle() const override;
    void set(const QString& name, const QVariant& value) override;
    QVariant get(const QString& name) override;
    void call(const QString& member) override;
    void setReplyHandler(std::function<void(const QString&)> handler) override;

private:
    QDBusConnection m_bus;
    std::unique_ptr<platform::BusClassClient> m_client;
    platform::ProcessLauncher& m_launcher;
    QString m_program;
    platform::UiWait& m_wait;
    bool m_created = false;
};

}  // namespace spectrograph::network
