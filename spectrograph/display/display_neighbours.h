#pragma once
// What the charts call of their neighbours: the session log, the chunk loader, annotations,
// the window layout, the receiver menus and the normalisation and correction switches.
// Every call has a do-nothing default until its owner lands.

#include <QString>

namespace spectrograph::display {

class DisplayNeighbours {
public:
    virtual ~DisplayNeighbours() = default;
    virtual void AddtoLog(const QString& text) { (void)text; }
    virtual void setLastNamedRoutine(const QString& name) { (void)name; }
    // Reads the view from the open data file into the screen buffer.
    virtual void LoadChunk(long firstSweep) { (void)firstSweep; }
    virtual bool ShowAnnotations() const { return false; }
    virtual void DrawAnnotations() {}
    virtual void cancelSlopes() {}
    virtual void clearBanners() {}
    virtual bool bannersLocked() const { return false; }
    virtual void FormResize() {}
    // Window height for the lower display shown or hidden.
    virtual void lowerDisplayLayout(bool shown) { (void)shown; }
    virtual void UnLoadDateEntryCharts() {}
    virtual void SelectSpecMenu(int kind) { (void)kind; }
    virtual bool normalizeOn() const { return false; }
    virtual void mnuNormalizeClick() {}
    virtual void mnuUseCorrectionFileClick() {}
    // The pictures changed: the forms repaint at their next turn.
    virtual void chartsChanged() {}
};

}  // namespace spectrograph::display
