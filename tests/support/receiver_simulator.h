#pragma once
// A simulated FS200/FSX/DPS receiver at the far end of a socat pty pair: it answers the
// command bytes the way the receiver does and streams sweep records after the sweep command.

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include "tests/support/pty_pair.h"

#include <memory>
#include <vector>

namespace testsupport {

// A socat pty pair that also holds the program's end open, so the pair survives the program
// closing and reopening its port; ends when destroyed.
class SocatPtyPair {
public:
    SocatPtyPair();
    ~SocatPtyPair();
    bool ok() const { return m_ok; }
    QString nearEnd() const { return m_pair.first(); }  // the program's side
    QString farEnd() const { return m_pair.second(); }  // the simulator's side
    // Ends socat: both devices vanish.
    void kill();

private:
    support::PtyPair m_pair;
    int m_nearKeeper = -1;
    bool m_ok = false;
};

class ReceiverSimulator : public QObject {
    Q_OBJECT
public:
    struct Command {
        QByteArray bytes;
    };

    // fsx: step counts come as two bytes (FSX kinds) rather than one (FS200).
    ReceiverSimulator(const QString& device, bool fsx, QObject* parent = nullptr);
    ~ReceiverSimulator() override;
    bool isOpen() const { return m_fd >= 0; }

    // Reply byte to the input query (',' input on, '"' off); 0 means no reply.
    void setInputReply(char reply) { m_inputReply = reply; }
    // Records per second while sweeping.
    void setRecordsPerSecond(int rate) { m_rate = rate; }
    // Two receivers per record even without the "D" command (DPS).
    void setDualReceivers(bool dual) { m_forceDual = dual; }
    // Drops one byte of the n-th record sent (0-based), to test realignment.
    void dropByteInRecord(int recordIndex, int byteIndex) {
        m_dropRecord = recordIndex;
        m_dropByte = byteIndex;
    }

    const QByteArray& received() const { return m_received; }
    const std::vector<Command>& commands() const { return m_commands; }
    bool sweeping() const { return m_timer.isActive(); }
    int recordsSent() const { return m_sent; }
    int channels() const { return m_channels; }
    bool dual() const { return m_dual || m_forceDual; }
    int recordBytes() const { return 2 * channels() * (dual() ? 2 : 1) + 2; }

    // Records of a flat spectrum at `floor` with one line of `height` at peakHz: the value tuned
    // nearest peakHz (both receivers of a dual record) instead of the ramp.
    void setPeak(double peakHz, int floor, int height) {
        m_peakHz = peakHz;
        m_floor = floor;
        m_height = height;
    }
    // The receive frequency (Hz) of value k of a receiver, from the tuning and step words the
    // receiver was sent: an FSX DDS runs 10.7 MHz above the receive frequency and steps down by the
    // two's complement of the step word; an FS200 DDS runs at 70 MHz less it and steps up.
    double receiveFrequencyOf(int k) const;
    // The value index (per receiver) that holds the peak; -1 without one.
    int peakValue() const;

    // The n-th record as the simulator sends it: value 0 is n mod 4096, value k (k > 0) is (n + k) mod 4096.
    static QByteArray recordFor(int index, int values);

private:
    void onReadyRead();
    void parse();
    void handle(const QByteArray& command);
    void sendRecord();
    void writeAll(const QByteArray& bytes);

    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_fsx;
    QByteArray m_received;
    QByteArray m_pending;
    std::vector<Command> m_commands;
    char m_inputReply = ',';
    int m_rate = 50;
    bool m_forceDual = false;
    bool m_dual = false;
    int m_channels = 200;
    quint32 m_tuningWord = 0;
    quint32 m_stepWord = 0;
    double m_peakHz = 0;
    int m_floor = 0;
    int m_height = 0;
    int m_sent = 0;
    int m_dropRecord = -1;
    int m_dropByte = 0;
    QTimer m_timer;
};

}  // namespace testsupport
