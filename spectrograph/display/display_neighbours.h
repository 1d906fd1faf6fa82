#pragma once
// What the charts call of their neighbours: the chunk loader, annotations,
// the window layout, the receiver menus and the normalisation and correction switches.

#include <QString>

namespace spectrograph::display {

class DisplayNeighbours {
public:
    virtual ~DisplayNeighbours() = default;
    // Reads the view from the open data file into the screen buffer.
    virtual void LoadChunk(long firstSweep) = 0;
    virtual bool ShowAnnotations() const = 0;
    virtual void DrawAnnotations() = 0;
    virtual void cancelSlopes() = 0;
    virtual void clearBanners() = 0;
    // Both banners drawn again from their texts in use (unless locked).
    virtual void redrawBanners() = 0;
    virtual bool bannersLocked() const = 0;
    // Window height for the lower display shown or hidden.
    virtual void lowerDisplayLayout(bool shown) = 0;
    virtual void UnLoadDateEntryCharts() = 0;
    virtual void SelectSpecMenu(int kind) = 0;
    virtual bool normalizeOn() const = 0;
    virtual void mnuNormalizeClick() = 0;
    virtual void mnuUseCorrectionFileClick() = 0;
    // The pictures changed: the forms repaint at their next turn.
    virtual void chartsChanged() = 0;
};

}  // namespace spectrograph::display
