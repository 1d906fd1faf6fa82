#pragma once
// What the charts call of their neighbours: annotations, banners and the window layout.

#include <QString>

namespace spectrograph::display {

class DisplayNeighbours {
public:
    virtual ~DisplayNeighbours() = default;
    virtual bool ShowAnnotations() const = 0;
    virtual void DrawAnnotations() = 0;
    virtual void cancelSlopes() = 0;
    virtual void clearBanners() = 0;
    // Both banners drawn again from their texts in use (unless locked).
    virtual void redrawBanners() = 0;
    virtual bool bannersLocked() const = 0;
    virtual void FormResize() = 0;
    // Window height for the lower display shown or hidden.
    virtual void lowerDisplayLayout(bool shown) = 0;
    virtual void UnLoadDateEntryCharts() = 0;
    // The pictures changed: the forms repaint at their next turn.
    virtual void chartsChanged() = 0;
};

}  // namespace spectrograph::display
