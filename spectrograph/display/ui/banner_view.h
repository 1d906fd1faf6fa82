#pragma once
// A banner picture (PicBanner 0 or 1): shows its banner on white; a click asks for the banner
// window.

#include <QImage>
#include <QWidget>

namespace spectrograph::display {

class BannerView : public QWidget {
    Q_OBJECT
public:
    BannerView(const QImage& picture, int index, QWidget* parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const QImage& m_picture;
};

}  // namespace spectrograph::display
