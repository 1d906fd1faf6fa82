#pragma once
// A program of the suite that takes DDE pokes on the session bus, for tests of the poke client.

#include "common/result.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace support {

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

}  // namespace support
