/*
 * Simulates a receiver that is controlled by byte commands and streams measurement records over a
 * pty. Incoming bytes collect in m_pending, parse cuts them into whole commands, and handle turns
 * these into tuning, step, channel and timer state. While the timer runs, sendRecord writes one
 * record per tick, either a ramp or a flat floor with a peak at the channel nearest m_peakHz.
 * SocatPtyPair supplies the terminals and has to be running before a simulator opens its end.
 */
#include "tests/support/receiver_simulator.h"

#include <QFile>

#include <cmath>

#include <fcntl.h>
#include <unistd.h>

#include "tests/support/raw_pty_end.h"

namespace testsupport {

SocatPtyPair::SocatPtyPair() {
    // Holds the near end open itself, so that the terminal keeps an open descriptor while the
    // tested program has it closed.
    if (m_pair.start())
        m_nearKeeper = ::open(QFile::encodeName(nearEnd()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    m_ok = m_nearKeeper >= 0;
}

SocatPtyPair::~SocatPtyPair() {
    kill();
}

void SocatPtyPair::kill() {
    if (m_nearKeeper >= 0) {
        ::close(m_nearKeeper);
        // Marks it closed, so the destructor can call kill again without closing a descriptor
        // twice.
        m_nearKeeper = -1;
    }
    m_pair.stop();
}

ReceiverSimulator::ReceiverSimulator(const QString& device, bool fsx, QObject* parent)
    : QObject(parent), m_fsx(fsx) {
    m_fd = openRawPtyEnd(device);
    if (m_fd >= 0) {
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, &ReceiverSimulator::onReadyRead);
    }
    connect(&m_timer, &QTimer::timeout, this, &ReceiverSimulator::sendRecord);
}

ReceiverSimulator::~ReceiverSimulator() {
    // The notifier watches m_fd and must go before the descriptor is closed.
    m_notifier.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

void ReceiverSimulator::writeAll(const QByteArray& bytes) {
    writeAllTo(m_fd, bytes);
}

// Builds a ramp of values from 0 to 4095, high byte first, closed by two 0xFE bytes. Index 300
// starts with 300, sent as 1 and 44. High bytes stay at or below 15, so the closing pair cannot
// appear inside the ramp.
QByteArray ReceiverSimulator::recordFor(int index, int values) {
    QByteArray record(2 * values + 2, '\0');
    for (int k = 0; k < values; ++k) {
        const int value = (index + k) % 4096;
        record[2 * k] = static_cast<char>(value >> 8);
        record[2 * k + 1] = static_cast<char>(value & 0xFF);
    }
    record[2 * values] = static_cast<char>(0xFE);
    record[2 * values + 1] = static_cast<char>(0xFE);
    return record;
}

void ReceiverSimulator::onReadyRead() {
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        // The descriptor is non-blocking, so the loop ends when nothing is left to read.
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    m_received += bytes;
    m_pending += bytes;
    parse();
}

// The first byte sets a command's length. An incomplete command stays in m_pending until more
// bytes arrive, and an unlisted byte counts as a command of its own.
void ReceiverSimulator::parse() {
    while (!m_pending.isEmpty()) {
        const auto first = static_cast<uint8_t>(m_pending[0]);
        int length = 1;
        switch (first) {
            case 0:
                // Two frames begin with 0, and only the second byte tells the 11-byte one from the
                // 7-byte one.
                if (m_pending.size() < 2)
                    return;
                length = static_cast<uint8_t>(m_pending[1]) == 135 ? 11 : 7;
                break;
            case 120:
                length = 2;
                break;
            case 131:
                length = m_fsx ? 3 : 2;
                break;
            case 132:
                length = 5;
                break;
            case 142:
                length = 4;
                break;
            default:
                length = 1;
                break;
        }
        if (m_pending.size() < length)
            return;
        const QByteArray command = m_pending.left(length);
        m_pending.remove(0, length);
        m_commands.push_back({command});
        handle(command);
    }
}

void ReceiverSimulator::handle(const QByteArray& command) {
    switch (static_cast<uint8_t>(command[0])) {
        case 34:
            if (m_inputReply != 0) {
                writeAll(QByteArray(1, m_inputReply));
            }
            break;
        case 0: {
            // The frequency frames: 0, 130, W0..W3, 129 and 0, 135, 120, 120, 130, W0..W3, 129, 133.
            const int at = static_cast<uint8_t>(command[1]) == 135 ? 5 : 2;
            // Least significant byte first, so the loop runs from W3 down: bytes 1, 2, 0, 0 give 2
            // * 256 + 1 = 513.
            m_tuningWord = 0;
            for (int i = 3; i >= 0; --i)
                m_tuningWord = (m_tuningWord << 8) | static_cast<uint8_t>(command[at + i]);
            break;
        }
        case 132:
            m_stepWord = 0;
            for (int i = 4; i >= 1; --i)
                m_stepWord = (m_stepWord << 8) | static_cast<uint8_t>(command[i]);
            break;
        case 131:
            m_channels =
                static_cast<uint8_t>(command[1]) + (m_fsx ? 256 * static_cast<uint8_t>(command[2]) : 0);
            break;
        case 68:
            m_dual = true;
            break;
        case 69:
            m_dual = false;
            break;
        case 138:
            // Each start counts records from 0 again, which also restarts the ramp and the match
            // with m_dropRecord.
            m_sent = 0;
            // A rate of 30 gives 33 ms. The inner limit avoids dividing by zero, the outer one
            // keeps at least 1 ms for rates above 1000.
            m_timer.start(std::max(1, 1000 / std::max(1, m_rate)));
            break;
        case 136:
            m_timer.stop();
            break;
        default:
            break;
    }
}

// Turns the tuning word back into the frequency that channel k receives. The full 32-bit range
// spans 180 MHz, so the word 0x40000000 is 45 MHz: channel 0 is then at 34.3 MHz with m_fsx and at
// 25 MHz without.
double ReceiverSimulator::receiveFrequencyOf(int k) const {
    constexpr double kHzPerUnit = 180e6 / 4294967296.0;
    if (m_fsx) {
        // The step arrives as a two's complement negative: 0xFFFFFF00 becomes 256 units, taken off
        // once per channel.
        const double step = static_cast<double>(static_cast<quint32>(0u - m_stepWord));
        return (static_cast<double>(m_tuningWord) - k * step) * kHzPerUnit - 10.7e6;
    }
    return 70e6 - (static_cast<double>(m_tuningWord) + k * static_cast<double>(m_stepWord)) * kHzPerUnit;
}

int ReceiverSimulator::peakValue() const {
    if (m_peakHz <= 0)
        return -1;
    int best = -1;
    // Channel 0 seeds the search, and the strict comparison keeps the lower channel on a tie.
    for (int k = 0; k < m_channels; ++k) {
        if (best < 0 ||
            std::abs(receiveFrequencyOf(k) - m_peakHz) < std::abs(receiveFrequencyOf(best) - m_peakHz))
            best = k;
    }
    return best;
}

void ReceiverSimulator::sendRecord() {
    // Undoes the size formula of recordFor: 20 bytes hold 9 values and the two closing bytes.
    QByteArray record = recordFor(m_sent, recordBytes() / 2 - 1);
    if (m_peakHz > 0) {
        const int values = recordBytes() / 2 - 1;
        const int peak = peakValue();
        // Overwrites just the values; the closing bytes from recordFor stay.
        for (int i = 0; i < values; ++i) {
            // A dual record holds each receiver's values as one half.
            const int value = i % m_channels == peak ? m_height : m_floor;
            record[2 * i] = static_cast<char>(value >> 8);
            record[2 * i + 1] = static_cast<char>(value & 0xFF);
        }
    }
    // Tested before the count moves on, so 0 means the first record after a start. The lost byte
    // leaves the record one short, as a fault on the line would.
    if (m_sent == m_dropRecord)
        record.remove(m_dropByte, 1);
    ++m_sent;
    writeAll(record);
}

}  // namespace testsupport
