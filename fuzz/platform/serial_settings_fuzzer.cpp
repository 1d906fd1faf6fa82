// Serial settings text ("57600,n,8,1") from a file or the user: never crashes, accepts only
// sane values, and what it accepts reads back the same in canonical form.

#include <QString>

#include <cstdint>
#include <cstdlib>

#include "platform/serial_port.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096)
        return 0;
    const QString text =
        QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    platform::SerialSettings s;
    if (!platform::parseSerialSettings(text, &s))
        return 0;

    if (s.baud < 50 || s.baud > 4000000)
        std::abort();
    if (QByteArrayView("neoms").indexOf(s.parity) < 0)
        std::abort();
    if (s.dataBits < 5 || s.dataBits > 8)
        std::abort();
    if (s.stopBits != 1 && s.stopBits != 2 && s.stopBits != 15)
        std::abort();

    const QString canonical =
        QStringLiteral("%1,%2,%3,%4")
            .arg(s.baud)
            .arg(QLatin1Char(s.parity))
            .arg(s.dataBits)
            .arg(s.stopBits == 15 ? QStringLiteral("1.5") : QString::number(s.stopBits));
    platform::SerialSettings again;
    if (!platform::parseSerialSettings(canonical, &again))
        std::abort();
    if (again.baud != s.baud || again.parity != s.parity || again.dataBits != s.dataBits ||
        again.stopBits != s.stopBits)
        std::abort();
    return 0;
}
