#pragma once
// DDE pokes of scripts, sent to the suite's programs over the session bus.

#include "dorvane/automation/script_services.h"

#include <QDBusConnection>

namespace dorvane::automation {

class BusDdeClient : public DdeClient {
public:
    explicit BusDdeClient(QDBusConnection connection) : m_connection(std::move(connection)) {}
    common::Status poke(const QString& application, const QString& topic, const QString& item,
                        const QString& value) override;

private:
    QDBusConnection m_connection;
};

}  // namespace dorvane::automation
