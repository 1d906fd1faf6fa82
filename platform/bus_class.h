#pragma once
// An out-of-process class on the D-Bus session bus, reached late-bound by member name.
//
// Server side: a program registers the class's bus name (for example "Velisto.ClassPublisher")
// and a factory at the path "/ClassPublisher"; "CreateObject" makes a new object and returns its
// path. Calls on an object are matched to its members without regard to case: a method runs with
// the call's arguments; a property name with no argument reads it, with one argument writes it;
// org.freedesktop.DBus.Properties Get, Set and GetAll work as well, and introspection lists the
// factory's objects and each object's members, so bus tools can show them.
//
// Client side: start the program when the name is absent, create an object, call members by name,
// and receive texts that the server sends back with "SetText" to the object named by
// reportHandle() ("<unique bus name> <object path>").

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>

#include "common/result.h"

class QDBusServiceWatcher;
class QTimer;

namespace platform {

class ProcessLauncher;
class UiWait;

// One object of a class served on the bus.
class BusClassObject {
public:
    virtual ~BusClassObject() = default;
    // The members' own names; calls are matched to them without regard to case.
    virtual QStringList methodNames() const = 0;
    virtual QStringList propertyNames() const = 0;
    virtual common::Result<QVariant> invoke(const QString& method, const QVariantList& args) = 0;
    virtual common::Result<QVariant> property(const QString& name) const = 0;
    virtual common::Status setProperty(const QString& name, const QVariant& value) = 0;
};

// The object path of a class's factory: "/" and the part of the id after its last ".".
QString busClassFactoryPath(const QString& programmaticId);

class BusClassServer : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<BusClassObject>()>;
    BusClassServer(QDBusConnection connection, QString programmaticId, Factory factory,
                   QObject* parent = nullptr);
    ~BusClassServer() override;

    // Registers the factory path and then the bus name.
    common::Status start();
    int objectCount() const { return static_cast<int>(m_objects.size()); }

Q_SIGNALS:
    // Every peer that created an object has left the bus, or the bus itself is gone.
    void creatorsGone();

private:
    class Handler;
    friend class Handler;
    bool handle(const class QDBusMessage& message, const QDBusConnection& connection);
    QString introspect(const QString& path) const;

    QDBusConnection m_connection;
    QString m_id;
    QString m_root;
    Factory m_factory;
    std::unique_ptr<Handler> m_handler;
    std::map<int, std::unique_ptr<BusClassObject>> m_objects;
    int m_nextId = 1;
    bool m_registered = false;
    QDBusServiceWatcher* m_creators = nullptr;  // the unique names that created objects
    QTimer* m_busCheck = nullptr;
};

// Sends one text to the receiver a report handle names; the call is asynchronous and calls on
// one connection arrive in order. done (may be empty) runs once the receiver answered or failed.
// Returns false (and sends nothing) for an empty, "0" or malformed handle.
bool sendReportText(QDBusConnection connection, const QString& reportHandle, const QString& text,
                    std::function<void()> done = {});

class BusClassClient : public QObject {
    Q_OBJECT
public:
    BusClassClient(QDBusConnection connection, QString programmaticId, QObject* parent = nullptr);
    ~BusClassClient() override;

    bool serverPresent() const;
    // True when the bus can start the server itself (a service file names it).
    bool serverActivatable() const;
    // Unless the bus name is present, has the bus start its server, or else starts program
    // (argument list, no shell), then waits for the name: through wait, or without events when
    // there is none.
    common::Status ensureServer(ProcessLauncher& launcher, const QString& program,
                                const QStringList& arguments = {}, int timeoutMs = 5000,
                                UiWait* wait = nullptr);
    // Asks the factory for a new object; later calls go to it.
    common::Status createObject();
    QString objectPath() const { return m_objectPath; }

    common::Result<QVariant> call(const QString& member, const QVariantList& args = {});
    common::Result<QVariant> property(const QString& name);
    common::Status setProperty(const QString& name, const QVariant& value);

    // Where the server should send texts (its report handle property).
    QString reportHandle() const;
    void setCallTimeoutMs(int ms) { m_callTimeoutMs = ms; }

Q_SIGNALS:
    void textReceived(const QString& text);

private:
    class Receiver;
    common::Result<QVariant> send(const class QDBusMessage& message);

    QDBusConnection m_connection;
    QString m_id;
    QString m_objectPath;
    QString m_receiverPath;
    std::unique_ptr<Receiver> m_receiver;
    int m_callTimeoutMs = 5000;
};

}  // namespace platform
