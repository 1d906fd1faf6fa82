#include "spectrograph/network/bus_publisher_object.h"

#include <QFileInfo>

#include "platform/bus_class.h"
#include "platform/process.h"
#include "platform/ui_wait.h"

namespace spectrograph::network {

BusPublisherObject::BusPublisherObject(QDBusConnection bus, platform::ProcessLauncher& launcher,
                                       QString program, platform::UiWait& wait)
    : m_bus(bus),
      m_client(std::make_unique<platform::BusClassClient>(bus, QString::fromLatin1(kProgrammaticId))),
      m_launcher(launcher),
      m_program(std::move(program)),
      m_wait(wait) {}

BusPublisherObject::~BusPublisherObject() = default;

bool BusPublisherObject::programRunning() const {
    return m_client->serverPresent();
}

bool BusPublisherObject::startProgram() {
    // The session bus starts an installed publisher by its service file; else the program beside
    // this one must be there.
    const QFileInfo program(m_program);
    if (!m_client->serverActivatable() && (!program.isFile() || !program.isExecutable()))
        return false;
    // Without a session bus, or when the program does not come up in time, the object cannot be
    // created and the link goes on without it. The wait keeps the window system running while
    // the program registers its name.
    if (m_bus.isConnected())
        (void)m_client->ensureServer(m_launcher, m_program, {}, kStartWaitMs, &m_wait);
    return true;
}

bool BusPublisherObject::create() {
    m_created = m_client->createObject().ok();
    return m_created;
}

QString BusPublisherObject::reportHandle() const {
    return m_client->reportHandle();
}

void BusPublisherObject::set(const QString& name, const QVariant& value) {
    if (m_created)
        (void)m_client->setProperty(name, value);
}

QVariant BusPublisherObject::get(const QString& name) {
    return m_created ? m_client->property(name).valueOr({}) : QVariant();
}

void BusPublisherObject::call(const QString& member) {
    if (m_created)
        (void)m_client->call(member);
}

void BusPublisherObject::setReplyHandler(std::function<void(const QString&)> handler) {
    QObject::connect(m_client.get(), &platform::BusClassClient::textReceived, m_client.get(),
                     [handler = std::move(handler)](const QString& text) { handler(text); });
}

}  // namespace spectrograph::network
