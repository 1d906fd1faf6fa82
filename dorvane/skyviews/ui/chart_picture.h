#pragma once
// A chart's picture: shows the chart's persistent image and reports the pointer over it.

#include <QImage>
#include <QLabel>
#include <QToolButton>
#include <QWidget>

namespace dorvane::skyviews::ui {

class ChartPicture : public QWidget {
    Q_OBJECT
public:
    explicit ChartPicture(const char* name, QWidget* parent = nullptr);
    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }

Q_SIGNALS:
    // Pixel position over the picture.
    void pointerMoved(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QImage m_image;
};

// The camera picture that copies a chart to the clipboard when clicked.
QToolButton* cameraButton(QWidget* parent);
// A label with its object name.
QLabel* namedLabel(QWidget* parent, const char* name, const QString& text = QString());

}  // namespace dorvane::skyviews::ui
