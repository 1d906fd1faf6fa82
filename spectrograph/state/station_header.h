#pragma once
// The station's identity, its antenna and the channel count into the current data's header, at
// a run's start or when server mode is entered.

namespace spectrograph::state {

class StationHeader {
public:
    virtual ~StationHeader() = default;
    virtual void takeStationHeader() = 0;
};

}  // namespace spectrograph::state
