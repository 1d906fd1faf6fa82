#pragma once
// The Icom receiver beside the spectrograph's receiver, as run control, the receiver selection,
// the chart pointer and the network code reach it: its panel, tuning and reading back, and the
// server's requests and the client's reports.

#include <QString>

namespace spectrograph::state {

class IcomRadio {
public:
    virtual ~IcomRadio() = default;
    virtual void showIcomPanel() = 0;
    // Reads the radio's frequency and passes it on (scales, clients, messenger).
    virtual void Read8500() = 0;
    // Tunes once to a frequency, then reads it back.
    virtual void Tune8500Once(long frequencyHz) = 0;
    virtual void Set8500Vol(int volume) = 0;
    virtual double icomFrequencyHz() const = 0;
    virtual void Set8500Busy() = 0;
    virtual void Reset8500Busy() = 0;
    virtual void setIcomNoiseBlanker(int nb) = 0;
    virtual void setIcomMode(const QString& mode) = 0;
    virtual void setIcomVolume(const QString& text, int volume) = 0;
    virtual void setIcomFrequency(long frequencyHz) = 0;
};

}  // namespace spectrograph::state
