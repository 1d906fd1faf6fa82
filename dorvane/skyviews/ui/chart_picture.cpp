/*
 * Shows a chart image unscaled at the widget's top left corner and passes on pointer moves, so a
 * reported position is also a position in the image. Two helpers build the camera button and named
 * labels.
 */
#include "dorvane/skyviews/ui/chart_picture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace dorvane::skyviews::ui {

ChartPicture::ChartPicture(const char* name, QWidget* parent) : QWidget(parent) {
    setObjectName(QString::fromLatin1(name));
    // Without tracking, Qt sends move events only while a button is held.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent must fill the whole widget, including any
    // part the image doesn't cover.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartPicture::setImage(const QImage& image) {
    // QImage shares its pixels until one side changes them, so later drawing on the caller's image
    // shows up only after another setImage.
    m_image = image;
    update();
}

void ChartPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.drawImage(QPoint(0, 0), m_image);
}

void ChartPicture::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // The point can lie outside the image when the widget is larger, so receivers must check it
    // before indexing pixels.
    Q_EMIT pointerMoved(at.x(), at.y());
}

QToolButton* cameraButton(QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("ImageCamera"));
    b->setToolTip(QStringLiteral("Copy display to clipboard"));
    b->setAutoRaise(true);
    QPixmap pm(24, 24);
    // A new pixmap has undefined contents until it is filled.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 30, 30), 1.5));
    p.setBrush(QColor(90, 90, 100));
    p.drawRoundedRect(QRectF(2, 7, 20, 13), 2, 2);
    p.drawRect(QRectF(7, 4, 8, 3));
    p.setBrush(QColor(160, 200, 240));
    p.drawEllipse(QPointF(12, 13.5), 4.5, 4.5);
    // Painting must end before the pixmap is copied into the icon.
    p.end();
    b->setIcon(QIcon(pm));
    b->setIconSize(QSize(24, 24));
    return b;
}

QLabel* namedLabel(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

}  // namespace dorvane::skyviews::ui
