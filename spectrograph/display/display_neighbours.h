#pragma once
// What the charts tell their neighbours: the pictures changed.

namespace spectrograph::display {

class DisplayNeighbours {
public:
    virtual ~DisplayNeighbours() = default;
    // The pictures changed: the forms repaint at their next turn.
    virtual void chartsChanged() = 0;
};

}  // namespace spectrograph::display
