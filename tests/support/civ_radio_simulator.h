#pragma once
// A simulated CI-V receiver (R8500 or R75) at the far end of a pty: it echoes each request as
// the CI-V bus does, then answers frequency and mode reads and confirms settings.

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <cstdint>
#include <memory>

namespace testsupport {

class CivRadioSimulator : public QObject {
    Q_OBJECT
public:
    CivRadioSimulator(const QString& device, char address, QObject* parent = nullptr);
    ~CivRadioSimulator() override;
    bool isOpen() const { return m_fd >= 0; }

    std::int64_t frequencyHz() const { return m_frequencyHz; }
    void setFrequencyHz(std::int64_t hz) { m_frequencyHz = hz; }
    int modeByte() const { return m_mode; }
    int filterByte() const { return m_filter; }
    int volume() const { return m_volume; }
    bool noiseBlanker() const { return m_noiseBlanker; }
    // Answers with the refusal frame instead of the OK frame.
    void setRefusing(bool refusing) { m_refusing = refusing; }
    // Reads no requests and sends nothing (a radio switched off).
    void setSilent(bool silent) { m_silent = silent; }
    int requests() const { return m_requests; }

private:
    void onReadyRead();
    void handle(const QByteArray& frame);
    void reply(const QByteArray& body);
    void writeAll(const QByteArray& bytes);

    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    char m_address;
    QByteArray m_pending;
    std::int64_t m_frequencyHz = 18'500'000;
    int m_mode = 2;
    int m_filter = 2;
    int m_volume = 0;
    bool m_noiseBlanker = false;
    bool m_refusing = false;
    bool m_silent = false;
    int m_requests = 0;
};

}  // namespace testsupport
