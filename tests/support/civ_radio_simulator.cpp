/*
 * Emulates a radio that shares a serial bus with its controller. Bytes from the pty are gathered
 * until an end byte closes a frame, and a frame addressed to this radio from the controller is
 * echoed and then answered. Set commands change the stored state and get an accept or refuse code,
 * while the two read commands report that state.
 */
#include "tests/support/civ_radio_simulator.h"

#include <unistd.h>

#include "tests/support/raw_pty_end.h"

namespace testsupport {

namespace {
constexpr char kPreamble = static_cast<char>(0xFE);
constexpr char kEnd = static_cast<char>(0xFD);
constexpr char kController = static_cast<char>(0xE0);

// Two decimal digits per byte, high nibble first: 0x28 is 28. The inverse, bcdByte(), needs a
// value from 0 to 99.
int bcdValue(char byte) {
    const auto b = static_cast<unsigned char>(byte);
    return (b >> 4) * 10 + (b & 0x0F);
}
char bcdByte(int value) {
    return static_cast<char>(((value / 10) << 4) | (value % 10));
}
}  // namespace

CivRadioSimulator::CivRadioSimulator(const QString& device, char address, QObject* parent)
    : QObject(parent), m_address(address) {
    m_fd = openRawPtyEnd(device);
    if (m_fd >= 0) {
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, &CivRadioSimulator::onReadyRead);
    }
}

CivRadioSimulator::~CivRadioSimulator() {
    m_notifier.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

void CivRadioSimulator::writeAll(const QByteArray& bytes) {
    writeAllTo(m_fd, bytes);
}

void CivRadioSimulator::onReadyRead() {
    char buffer[1024];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        if (!m_silent)
            m_pending.append(buffer, n);
    }
    // One read may hold several frames or part of one; an unfinished tail stays pending until its
    // end byte arrives.
    for (qsizetype end = m_pending.indexOf(kEnd); end >= 0; end = m_pending.indexOf(kEnd)) {
        const QByteArray frame = m_pending.left(end + 1);
        m_pending.remove(0, end + 1);
        handle(frame);
    }
}

void CivRadioSimulator::reply(const QByteArray& body) {
    writeAll(QByteArray() + kPreamble + kPreamble + kController + m_address + body + kEnd);
}

void CivRadioSimulator::handle(const QByteArray& frame) {
    const qsizetype at = frame.indexOf(QByteArray() + kPreamble + kPreamble);
    // Six bytes is the shortest usable frame: two preambles, two addresses, a command and the end.
    // This check guarantees that body[0] below exists. Bytes ahead of the preamble are skipped.
    if (at < 0 || frame.size() < at + 6 || frame[at + 2] != m_address || frame[at + 3] != kController)
        return;
    // Counted before the command is looked at, so refused and unknown commands count too.
    ++m_requests;
    writeAll(frame.mid(at));  // the bus echo
    const QByteArray body = frame.mid(at + 4, frame.size() - at - 5);
    // While refusing, set commands answer 0xFA and leave the state alone; the reads 0x03 and 0x04
    // still work.
    const QByteArray ok(1, m_refusing ? static_cast<char>(0xFA) : static_cast<char>(0xFB));
    switch (static_cast<unsigned char>(body[0])) {
        case 0x03: {
            QByteArray data(1, 0x03);
            std::int64_t rest = m_frequencyHz;
            // Lowest digit pair first: 14074000 Hz becomes 00 40 07 14 00.
            for (int i = 0; i < 5; ++i, rest /= 100)
                data.append(bcdByte(static_cast<int>(rest % 100)));
            reply(data);
            break;
        }
        case 0x04:
            reply(QByteArray() + char(0x04) + static_cast<char>(m_mode) + static_cast<char>(m_filter));
            break;
        case 0x05:
            if (body.size() == 6 && !m_refusing) {
                std::int64_t hz = 0;
                // Runs from the last byte back because the highest pair comes last, undoing the
                // order used for 0x03.
                for (int i = 5; i >= 1; --i)
                    hz = hz * 100 + bcdValue(body[i]);
                m_frequencyHz = hz;
            }
            reply(ok);
            break;
        case 0x06:
            if (body.size() == 3 && !m_refusing) {
                m_mode = body[1];
                m_filter = body[2];
            }
            reply(ok);
            break;
        case 0x14:
            // The level takes two bytes, hundreds first: 01 28 is 128. A wrong length changes
            // nothing yet is still acknowledged, as with the other set commands.
            if (body.size() == 4 && !m_refusing)
                m_volume = bcdValue(body[2]) * 100 + bcdValue(body[3]);
            reply(ok);
            break;
        case 0x16:
            if (body.size() == 2 && !m_refusing)
                m_noiseBlanker = body[1] == 0x21;
            reply(ok);
            break;
        default:
            reply(QByteArray(1, static_cast<char>(0xFA)));
    }
}

}  // namespace testsupport
