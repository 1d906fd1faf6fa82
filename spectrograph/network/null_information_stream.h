#pragma once
// The planner's information stream is not built yet: never connected, nothing written, and its
// menu entry stays disabled.

#include "spectrograph/acquisition/run_neighbours.h"

namespace spectrograph::network {

class NullInformationStream final : public acquisition::RunInformationStream {
public:
    bool jisConnected() const override { return false; }
    void closeJis() override {}
    void ConnectToJISstream() override {}
    void writeJis(const QByteArray&) override {}
};

}  // namespace spectrograph::network
