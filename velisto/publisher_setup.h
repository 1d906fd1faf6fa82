#pragma once
// Settings and connection state the publisher program starts from.

#include <QString>
#include <QUrl>

#include "velisto/publisher_worker.h"

namespace platform {
class SettingsStore;
}

namespace velisto {

// The publisher's stored settings (application title "Velisto", section "Settings"): "ILS" is
// the locator used when the caller gives no URL, "IpCheckURL" the IP-echo page used when the
// caller gives no FindIPurl; each has a built-in default when missing.
WorkerConfig workerConfigFrom(const platform::SettingsStore& settings);

// True when url's host is a loopback address, or when a network interface other than
// loopback is up.
bool IsInternetConnected(const QUrl& url);

}  // namespace velisto
