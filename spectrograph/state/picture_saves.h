#pragma once
// Pictures of the charts: one asked for (a menu, a key, a save of the data) and the automatic
// saves of a run every chart width of sweeps.

#include <optional>

namespace spectrograph::state {

class PictureSaves {
public:
    virtual ~PictureSaves() = default;
    // chart: 1 top, 3 both, any other code the bottom chart; negative when the user asked (made
    // positive here). recentCopy not 0: the recent copy; toClipboard given: to the clipboard.
    virtual void SaveAPicture(int& chart, std::optional<int> recentCopy = std::nullopt,
                              std::optional<int> toClipboard = std::nullopt) = 0;
    virtual void DoPictureSaves() = 0;
};

}  // namespace spectrograph::state
