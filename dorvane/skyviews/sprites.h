#pragma once
// The 19 x 19 pictures with which the charts draw Jupiter and the Sun, their common mask, and
// the raster operations that put them on a chart: the mask with AND, the picture with OR, and
// a save-under patch that a chart copies back before it moves a sprite.

#include <QImage>
#include <QRect>

namespace dorvane::skyviews {

inline constexpr int kSpriteSize = 19;

// Jupiter: a banded disc on black (black stands for transparent).
const QImage& jupiterPicture();
// The Sun: a uniform RGB(255,255,0) disc on black.
const QImage& sunPicture();
// Black where the discs are, white around them.
const QImage& spriteMask();

// dest := dest AND mask, then dest := dest OR picture, for the 19 x 19 square at (left, top);
// the part outside dest is cut off.
void putSprite(QImage& dest, int left, int top, const QImage& picture);

// A sprite on a picture that keeps its drawing: the pixels under the last one are put back
// before the next is drawn.
class SavedSprite {
public:
    void move(QImage& dest, int left, int top, const QImage& picture);
    // Forget the patch (the picture under it has been redrawn).
    void forget() { m_saved = false; }
    bool saved() const { return m_saved; }
    QRect rect() const { return m_rect; }

private:
    QImage m_patch;
    QRect m_rect;
    bool m_saved = false;
};

}  // namespace dorvane::skyviews
