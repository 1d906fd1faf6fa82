#pragma once
// DDE pokes between the suite's programs, carried by the D-Bus session bus: a program that
// takes pokes registers ddeServiceName(application) with the object kDdePath and the interface
// kDdeInterface; a poke is the call Poke(topic, item, value). Only programs of the suite answer.

#include "common/result.h"

#include <QDBusConnection>
#include <QString>

namespace platform {

// The bus name of an application's DDE service (letters and digits kept, lower case).
QString ddeServiceName(const QString& application);
inline const QString kDdePath = QStringLiteral("/dde");
inline const QString kDdeInterface = QStringLiteral("org.radiosuite.Dde");

// Error numbers of a poke that failed.
inline constexpr int kDdeNoAnswer = 282;
inline constexpr int kDdeRefused = 285;

// Pokes a value; waits at most timeoutMs for the answer.
common::Status ddePoke(QDBusConnection connection, const QString& application, const QString& topic,
                       const QString& item, const QString& value, int timeoutMs = 3000);

}  // namespace platform
