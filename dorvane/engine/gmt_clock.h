#pragma once
// The planner's GMT now: the one reading of the time that the clock, the charts and the
// scripts share, so a chart or a script never computes the moment its own way.

namespace dorvane::engine {

class GmtClock {
public:
    virtual ~GmtClock() = default;
    // GMT now as a date value, by the planner's clock zone.
    virtual double currentGmt() = 0;
};

}  // namespace dorvane::engine
