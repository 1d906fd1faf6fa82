#pragma once
// The view of the loaded data file from a sweep on, read into the screen buffer.

#include <cstdint>

namespace spectrograph::state {

class ChunkLoader {
public:
    virtual ~ChunkLoader() = default;
    virtual void LoadChunk(int64_t firstSweep) = 0;
};

}  // namespace spectrograph::state
