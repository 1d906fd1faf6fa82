#pragma once
// The banners drawn on the charts, as run control, the charts, the network code and the
// data-file loader reach them.

namespace spectrograph::state {

class ChartBanners {
public:
    virtual ~ChartBanners() = default;
    // Draws banner 0 (top) or 1 (bottom) again from its text in use; in server mode the drawing
    // sends it to the clients unless the banners are locked.
    virtual void DrawBanner(int which) = 0;
    // Both banner pictures emptied.
    virtual void clearBanners() = 0;
    virtual bool bannersLocked() const = 0;
};

}  // namespace spectrograph::state
