#pragma once
// The web image index page of a folder of saved pictures, written again from the image lists.
// The web image index is it; the picture saver asks it after a run's pictures are saved.

#include <QString>

namespace spectrograph::state {

class WebIndexPage {
public:
    virtual ~WebIndexPage() = default;
    virtual void CreateWebIndex(const QString& folder) = 0;
};

}  // namespace spectrograph::state
