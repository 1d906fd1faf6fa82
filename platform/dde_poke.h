#pragma once
// DDE pokes between the suite's programs, carried by the D-Bus session bus: a program that
// takes pokes registers "org.radiosuite.Dde.<application>" with the object "/dde"; a poke is
// the call Poke(topic, item, value). Only programs of the suite answer.

#include "common/result.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace platform {

// The bus name of an application's DDE service (letters and digits kept, lower case).
QString ddeServiceName(const QString& application);

class DdePokeServer;

// The bus object of a server: Poke(topic, item, value) hands the poke to the server's handler.
class DdePokeAdaptor : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.radiosuite.Dde")
public:
    explicit DdePokeAdaptor(DdePokeServer& server) : m_server(server) {}

public Q_SLOTS:
    Q_SCRIPTABLE void Poke(const QString& topic, const QString& item, const QString& value);

private:
    DdePokeServer& m_server;
};

class DdePokeServer : public QObject {
    Q_OBJECT
public:
    // The handler accepts a poke or refuses it with a reason.
    using Handler =
        std::function<common::Status(const QString& topic, const QString& item, const QString& value)>;
    DdePokeServer(QDBusConnection connection, QString application, Handler handler,
                  QObject* parent = nullptr);
    ~DdePokeServer() override;
    common::Status start();

private:
    friend class DdePokeAdaptor;
    QDBusConnection m_connection;
    QString m_application;
    Handler m_handler;
    std::unique_ptr<DdePokeAdaptor> m_adaptor;
};

// Error numbers of a poke that failed.
inline constexpr int kDdeNoAnswer = 282;
inline constexpr int kDdeRefused = 285;

// Pokes a value; waits at most timeoutMs for the answer.
common::Status ddePoke(QDBusConnection connection, const QString& application, const QString& topic,
                       const QString& item, const QString& value, int timeoutMs = 3000);

}  // namespace platform
