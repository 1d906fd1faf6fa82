/*
 * Forwards each poke over the client's own D-Bus connection and hands the resulting status back
 * unchanged.
 */
#include "dorvane/automation/bus_dde_client.h"

#include "platform/dde_poke.h"

namespace dorvane::automation {

common::Status BusDdeClient::poke(const QString& application, const QString& topic, const QString& item,
                                  const QString& value) {
    return platform::ddePoke(m_connection, application, topic, item, value);
}

}  // namespace dorvane::automation
