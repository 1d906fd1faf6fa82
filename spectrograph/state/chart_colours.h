#pragma once
// The charts' colour offsets brought back to their fixed values, and the colour table.

#include <QString>

namespace spectrograph::state {

class ChartColours {
public:
    virtual ~ChartColours() = default;
    // which: 1 top, 2 bottom, 3 both.
    virtual void ResetColorOffset(int which) = 0;
    // May change file (the path actually loaded).
    virtual void LoadColorFile(QString& file) = 0;
};

}  // namespace spectrograph::state
