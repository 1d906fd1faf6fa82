/*
 * Answers calibrator commands arriving on a pty and plays back a stepped attenuation run. Incoming
 * bytes collect in a pending buffer, are cut into commands, logged and dispatched, and each known
 * command updates the state the getters expose. "S" only arms a run; the reports come from
 * reportStep(), called by the test or by the step timer.
 */
#include "tests/support/calibrator_simulator.h"

#include <unistd.h>

#include <cctype>

#include "tests/support/raw_pty_end.h"

namespace testsupport {

CalibratorSimulator::CalibratorSimulator(const QString& device, QObject* parent) : QObject(parent) {
    m_fd = openRawPtyEnd(device);
    if (m_fd >= 0) {
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, &CalibratorSimulator::onReadyRead);
    }
    // The timer stops on the first tick that finds nothing to report, one interval after the last
    // step, or at once on "C".
    connect(&m_stepTimer, &QTimer::timeout, this, [this] {
        if (!reportStep())
            m_stepTimer.stop();
    });
}

CalibratorSimulator::~CalibratorSimulator() {
    // The notifier goes first so that it never watches a closed descriptor.
    m_notifier.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

void CalibratorSimulator::sendLine(const QByteArray& line) {
    writeAllTo(m_fd, line + "\r\n");
}

bool CalibratorSimulator::reportStep() {
    if (!m_running || m_step > 15)
        return false;
    if (m_step == 0) {
        m_relaysOn = true;
        sendLine("Temp = 1 kK");
    } else {
        // Step 1 gives 42 dB and step 15 gives 0 dB; step 0 was the termination.
        m_attenuation = 45 - 3 * m_step;
        sendLine("Atten = " + QByteArray::number(m_attenuation) + " dB");
    }
    // The run ends together with its last report, leaving the step at 16, so a further call
    // returns false until another "S".
    if (++m_step > 15)
        m_running = false;
    return true;
}

void CalibratorSimulator::onReadyRead() {
    char buffer[256];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        // Silent mode still drains the descriptor but drops the bytes, so they are neither logged
        // nor answered later.
        if (!m_silent)
            m_pending.append(buffer, n);
    }
    // A command is one letter (or a blank) and the digits that follow it.
    while (!m_pending.isEmpty()) {
        const char command = m_pending.at(0);
        qsizetype end = 1;
        while (end < m_pending.size() &&
               (std::isdigit(static_cast<unsigned char>(m_pending.at(end))) || m_pending.at(end) == '.'))
            ++end;
        // For "N12R1" the first pass takes N with 12 and the second R with 1, logged as "N12|R1|".
        const QByteArray argument = m_pending.mid(1, end - 1);
        m_pending.remove(0, end);
        m_commands += QByteArray(1, command) + argument + '|';
        handle(command, argument);
    }
}

void CalibratorSimulator::handle(char command, const QByteArray& argument) {
    switch (command) {
        case 'V':
            sendLine("Version = 3");
            break;
        case 'R':
            m_relaysOn = argument == "1";
            sendLine(m_relaysOn ? "Relays ON" : "Relays OFF");
            break;
        case 'N':
            m_attenuation = argument.toInt();
            sendLine("N = " + QByteArray::number(m_attenuation) + " dB");
            break;
        case 'P':
            // Fractions are cut off: "P2.5" stores 2 and answers 2000 ms.
            m_duration = static_cast<int>(argument.toDouble());
            sendLine("Step = " + QByteArray::number(m_duration * 1000) + " ms");
            break;
        case 'S':
            m_running = true;
            m_step = 0;
            if (m_selfTimed) {
                // The first report goes out immediately; the timer spaces the remaining fifteen.
                reportStep();
                m_stepTimer.start(m_duration * 1000);
            }
            break;
        case 'C':
            m_running = false;
            m_stepTimer.stop();
            m_relaysOn = false;
            sendLine("Cancelled");
            break;
        default:
            break;
    }
}

}  // namespace testsupport
