#pragma once
// A slowly changing vector function of time, taken from values at evenly spaced nodes: four
// nodes around the asked time, Lagrange cubic. The nodes are computed on first use and kept in
// a small table, so a run of nearby times (a day by day table, a refresh every few seconds)
// pays for one full evaluation per node, not per time.

#include <array>
#include <cmath>
#include <cstdint>

namespace astro32 {

using Vec = std::array<double, 3>;

// Node spacing (days) of the VSOP87 heliocentric positions of planet codes 0..7, chosen so the
// cubic through four nodes stays within 0.01" of the full series as seen from the Earth at the
// planet's closest approach; 0: every time in full (Mercury and Venus change too fast for
// nodes wider than the daily step they are often asked at; Pluto has its own short series).
inline constexpr double kVsop87NodeSpacingDays[] = {0, 0, 2, 16, 16, 16, 16, 0};

template <class Evaluate>
class NodeCache {
public:
    // spacingDays a power of two, so node times are exact.
    NodeCache(double spacingDays, Evaluate evaluate) : m_spacing(spacingDays), m_evaluate(evaluate) {}

    Vec at(double t) {
        const double x = t / m_spacing;
        const double base = std::floor(x);
        const double u = x - base;
        const auto first = static_cast<std::int64_t>(base) - 1;
        // Weights of the nodes at -1, 0, 1, 2 for a time u past node 0.
        const double w[4] = {-u * (u - 1) * (u - 2) / 6, (u + 1) * (u - 1) * (u - 2) / 2,
                             -(u + 1) * u * (u - 2) / 2, (u + 1) * u * (u - 1) / 6};
        Vec out{0.0, 0.0, 0.0};
        for (int k = 0; k < 4; ++k) {
            const Vec& v = node(first + k);
            for (int c = 0; c < 3; ++c)
                out[c] += w[k] * v[c];
        }
        return out;
    }

private:
    static constexpr std::size_t kSlots = 8;
    struct Slot {
        std::int64_t index = INT64_MIN;
        Vec value{};
    };

    const Vec& node(std::int64_t index) {
        Slot& slot = m_slots[static_cast<std::size_t>(index) % kSlots];
        if (slot.index != index) {
            slot.value = m_evaluate(double(index) * m_spacing);
            slot.index = index;
        }
        return slot.value;
    }

    double m_spacing;
    Evaluate m_evaluate;
    std::array<Slot, kSlots> m_slots{};
};

}  // namespace astro32
