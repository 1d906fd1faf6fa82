/*
 * Paints an image held by reference, so each repaint shows what the owner's QImage then contains,
 * and turns a mouse press with any button into clicked().
 */
#include "spectrograph/display/ui/banner_view.h"

#include <QMouseEvent>
#include <QPainter>

namespace spectrograph::display {

BannerView::BannerView(const QImage& picture, int index, QWidget* parent)
    : QWidget(parent), m_picture(picture) {
    setObjectName(QStringLiteral("PicBanner%1").arg(index));
    setToolTip(QStringLiteral("Right Click to configure Banner."));
    // paintEvent fills the whole widget, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BannerView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawImage(QPoint(0, 0), m_picture);
}

void BannerView::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    Q_EMIT clicked();
}

}  // namespace spectrograph::display
