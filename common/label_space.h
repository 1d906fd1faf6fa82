#pragma once
// Room for the texts drawn on a picture: a text is drawn whole or not at all, and never over
// another text drawn before it.

#include <QRectF>

#include <algorithm>
#include <optional>
#include <vector>

namespace common {

class LabelSpace {
public:
    explicit LabelSpace(const QRectF& area) : m_area(area) {}

    // Keeps the box when it lies whole inside the area and clear of every box kept before it.
    bool take(const QRectF& box) {
        if (!fits(box))
            return false;
        m_taken.push_back(box);
        return true;
    }
    bool fits(const QRectF& box) const {
        const bool inside = box.left() >= m_area.left() && box.top() >= m_area.top() &&
                            box.right() <= m_area.right() && box.bottom() <= m_area.bottom();
        return inside && std::none_of(m_taken.begin(), m_taken.end(),
                                      [&](const QRectF& t) { return t.intersects(box); });
    }
    // A text of the given size beside a point: its top-left corner at the point, else the first of
    // its bottom-left, top-right and bottom-right corners there that lets it fit. The box kept, or
    // none when no place fits.
    std::optional<QRectF> takeBeside(QPointF point, QSizeF size) {
        return takeBeside(point, size, [](const QRectF&) { return false; });
    }
    // As above, but a place that crowded() finds crowded (a line of the picture runs through it)
    // is taken only when no other place fits.
    template <typename Crowded>
    std::optional<QRectF> takeBeside(QPointF point, QSizeF size, const Crowded& crowded) {
        const QPointF corners[] = {point, point - QPointF(0, size.height()), point - QPointF(size.width(), 0),
                                   point - QPointF(size.width(), size.height())};
        std::optional<QRectF> fallback;
        for (const QPointF& topLeft : corners) {
            const QRectF box(topLeft, size);
            if (!fits(box))
                continue;
            if (!crowded(box)) {
                m_taken.push_back(box);
                return box;
            }
            if (!fallback)
                fallback = box;
        }
        if (fallback)
            m_taken.push_back(*fallback);
        return fallback;
    }
    // A box that others keep clear of, kept even where it does not fit.
    void reserve(const QRectF& box) { m_taken.push_back(box); }
    const std::vector<QRectF>& taken() const { return m_taken; }

private:
    QRectF m_area;
    std::vector<QRectF> m_taken;
};

}  // namespace common
