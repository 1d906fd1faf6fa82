#pragma once
// frmBanner ("Configure Banners"): the two banner texts with their lists of favourites from
// "Banners.txt", copy up and down, the lock, "Set As Defaults", "Cancel" and "OK".

#include <QDialog>

#include "spectrograph/display/banner_text.h"

class QCheckBox;
class QComboBox;

namespace spectrograph::display {

class Banners;

class frmBanner : public QDialog {
    Q_OBJECT
public:
    // topText, bottomText: BannerText(0) and BannerText(1), shown in the boxes.
    frmBanner(Banners& banners, const QString& topText, const QString& bottomText, QWidget* parent = nullptr);
    QComboBox* cmbBanner(int which) const { return m_boxes[which == 1 ? 1 : 0]; }
    // The two lists as the window holds them.
    BannerLists lists() const;

    void cmdAdd_Click(int which);
    void cmdDelete_Click(int which);
    void cmdCopyDown_Click();
    void cmdCopyUp_Click();
    void OKButton_Click();
    void cmdDefault_Click();

private:
    Banners& m_banners;
    std::array<QComboBox*, 2> m_boxes{};
    QCheckBox* m_lock = nullptr;
};

}  // namespace spectrograph::display
