/*
 * Reads and writes a 16-bit value as two byte accesses to neighbouring ports, low byte first. Both
 * operations first ask the kernel for the port pair and return its refusal unchanged, so no port
 * is touched without a grant.
 */
#include "dorvane/automation/system_io_ports.h"

#include <cerrno>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define SUITE_HAS_PORT_IO 1
#endif

namespace dorvane::automation {

namespace {

common::Status grant(std::uint16_t port) {
#ifdef SUITE_HAS_PORT_IO
    // The access also covers port + 1, which for 0xFFFF would wrap round to port 0.
    if (port > 0xFFFE)
        return common::Status::failure(QStringLiteral("Port address out of range"),
                                       failure::kPortAccessFailed);
    if (ioperm(port, 2, 1) != 0)
        return common::Status::failure(
            QStringLiteral("Port access refused: %1").arg(QString::fromLocal8Bit(std::strerror(errno))),
            failure::kPortAccessFailed);
    return {};
#else
    (void)port;
    return common::Status::failure(QStringLiteral("This machine has no x86 I/O ports"),
                                   failure::kPortAccessFailed);
#endif
}

}  // namespace

common::Result<std::uint16_t> SystemIoPorts::read16(std::uint16_t port) {
    const common::Status granted = grant(port);
    if (!granted.ok())
        return granted.error();
#ifdef SUITE_HAS_PORT_IO
    // With 0x34 at port and 0x12 at port + 1 the result is 0x1234.
    const unsigned low = inb(port);
    const unsigned high = inb(static_cast<unsigned short>(port + 1));
    return static_cast<std::uint16_t>(low | (high << 8));
#else
    // Needed only to compile: without port I/O grant has already failed.
    return std::uint16_t{0};
#endif
}

common::Status SystemIoPorts::write16(std::uint16_t port, std::uint16_t value) {
    const common::Status granted = grant(port);
    if (!granted.ok())
        return granted;
#ifdef SUITE_HAS_PORT_IO
    // This outb takes the value first and the port second.
    outb(static_cast<unsigned char>(value & 0xFF), port);
    outb(static_cast<unsigned char>(value >> 8), static_cast<unsigned short>(port + 1));
#endif
    return {};
}

}  // namespace dorvane::automation
