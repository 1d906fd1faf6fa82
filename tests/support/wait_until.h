#pragma once
// Waiting in tests: pump events until a condition holds or a deadline passes.

#include <functional>

namespace support {

// Processes events until condition() is true; false when timeoutMs ran out first.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// Processes events for about ms milliseconds.
void pumpEvents(int ms);

}  // namespace support
