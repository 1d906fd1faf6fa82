#pragma once
// The current data's header at a run's start: the station's identity, its antenna and the channel
// count (also when server mode is entered), then the run's time zone and free notes.

#include <QString>

#include <cstdint>

namespace spectrograph::state {

class StationHeader {
public:
    virtual ~StationHeader() = default;
    virtual void takeStationHeader() = 0;
    virtual void takeRunNotes(std::int16_t timeZone, const QString& notes) = 0;
};

}  // namespace spectrograph::state
