/*
 * Paints the disc pictures and their mask once, on first use, and stamps them onto a chart pixel
 * by pixel. One disc test shapes both the pictures and the mask, so the hole the mask cuts is the
 * area the picture fills. A saved sprite first puts back the patch it holds, then takes a new one
 * at the next place, and then stamps the picture there.
 */
#include "dorvane/skyviews/sprites.h"

#include <QPainter>

#include <cmath>

namespace dorvane::skyviews {

namespace {

// The disc fills rows 1 to 16 and columns 1 to 17 of the square.
bool inDisc(int column, int row) {
    // The centre lies on column 9 but between rows 8 and 9, which gives 17 columns and 16 rows.
    // Column 17 of row 8 gives about 0.89 and is inside; column 18 gives more than 1.
    const double dx = (column - 9.0) / 8.5;
    const double dy = (row - 8.5) / 8.0;
    return dx * dx + dy * dy <= 1.0;
}

QImage discPicture(QRgb (*colour)(int column, int row)) {
    QImage image(kSpriteSize, kSpriteSize, QImage::Format_RGB32);
    for (int row = 0; row < kSpriteSize; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int column = 0; column < kSpriteSize; ++column)
            line[column] = inDisc(column, row) ? colour(column, row) : qRgb(0, 0, 0);
    }
    return image;
}

QRgb jupiterColour(int column, int row) {
    // Pale zones and darker belts, with the red spot in the southern belt.
    if (row == 5 || row == 6 || row == 11)
        return qRgb(176, 118, 70);
    if (row == 12 && (column == 11 || column == 12))
        return qRgb(200, 70, 40);
    return row < 3 || row > 14 ? qRgb(200, 170, 130) : qRgb(232, 206, 160);
}

}  // namespace

const QImage& jupiterPicture() {
    static const QImage picture = discPicture(jupiterColour);
    return picture;
}

const QImage& sunPicture() {
    static const QImage picture = discPicture([](int, int) { return qRgb(255, 255, 0); });
    return picture;
}

const QImage& spriteMask() {
    static const QImage mask = [] {
        QImage image(kSpriteSize, kSpriteSize, QImage::Format_RGB32);
        for (int row = 0; row < kSpriteSize; ++row) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
            for (int column = 0; column < kSpriteSize; ++column)
                line[column] = inDisc(column, row) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        }
        return image;
    }();
    return mask;
}

void putSprite(QImage& dest, int left, int top, const QImage& picture) {
    // The rows are written as 32-bit pixels below, so another format is converted first, and the
    // caller's image changes format with it.
    if (dest.format() != QImage::Format_RGB32 && dest.format() != QImage::Format_ARGB32)
        dest = dest.convertToFormat(QImage::Format_RGB32);
    const QImage& mask = spriteMask();
    for (int row = 0; row < kSpriteSize; ++row) {
        const int y = top + row;
        if (y < 0 || y >= dest.height())
            continue;
        auto* out = reinterpret_cast<QRgb*>(dest.scanLine(y));
        const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(row));
        const auto* p = reinterpret_cast<const QRgb*>(picture.constScanLine(row));
        for (int column = 0; column < kSpriteSize; ++column) {
            const int x = left + column;
            if (x < 0 || x >= dest.width())
                continue;
            // Inside the disc the mask clears the chart's colour and the picture fills it;
            // outside, white keeps the chart and black adds nothing. Alpha is forced to full, so
            // an ARGB32 chart stays opaque here.
            out[x] = (((out[x] & m[column]) | p[column]) & 0x00FFFFFFu) | 0xFF000000u;
        }
    }
}

void SavedSprite::move(QImage& dest, int left, int top, const QImage& picture) {
    // The old patch goes back before the new one is taken. After a move of 2 pixels to the side
    // the squares share 17 columns, and the new patch would otherwise hold part of the old sprite.
    if (m_saved) {
        QPainter p(&dest);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(m_rect.topLeft(), m_patch);
    }
    m_rect = QRect(left, top, kSpriteSize, kSpriteSize);
    // Pixels outside the picture are kept as black and never copied back over anything.
    m_patch = QImage(kSpriteSize, kSpriteSize, dest.format());
    m_patch.fill(Qt::black);
    {
        QPainter p(&m_patch);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(0, 0), dest, m_rect);
    }
    m_saved = true;
    putSprite(dest, left, top, picture);
}

}  // namespace dorvane::skyviews
