#pragma once
// The master web image index of one observatory's folder under the data folder.

#include <QString>

namespace spectrograph::datafiles {

class MasterWebIndex {
public:
    virtual ~MasterWebIndex() = default;
    // Collects the image index pages under the data folder's observatory folder into one page.
    virtual void CreateMasterWebIndex(const QString& observatory) = 0;
};

}  // namespace spectrograph::datafiles
