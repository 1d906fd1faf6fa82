#pragma once
// A fixed picture of the window (scales, tick strips, colour scale): paints the image it was
// given, which its owner redraws in place; the view repaints on update().

#include <QImage>
#include <QWidget>

namespace spectrograph::display {

class ImageView : public QWidget {
    Q_OBJECT
public:
    enum class Fit { TopLeft, Stretch };
    ImageView(const QImage& image, const QString& name, Fit fit = Fit::TopLeft, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage& m_image;
    Fit m_fit;
};

}  // namespace spectrograph::display
