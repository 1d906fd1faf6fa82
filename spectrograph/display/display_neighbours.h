#pragma once
// What the charts call of their neighbours: the window layout.

#include <QString>

namespace spectrograph::display {

class DisplayNeighbours {
public:
    virtual ~DisplayNeighbours() = default;
    // Window height for the lower display shown or hidden.
    virtual void lowerDisplayLayout(bool shown) = 0;
    // The pictures changed: the forms repaint at their next turn.
    virtual void chartsChanged() = 0;
};

}  // namespace spectrograph::display
