/*
 * Carries network traffic's effects into the core and describes the station and its charts for the
 * network side. Settings go inwards through one adapter, and a full set of parameters is read
 * outwards through the other. Both keep just a reference to the core, which must outlive them.
 */
#include "spectrograph/shell/wiring_network.h"

#include "spectrograph/network/network_host.h"
#include "spectrograph/shell/wiring_core.h"
#include "spectrograph/state/control_surface.h"
#include "spectrograph/state/correction_state.h"
#include "spectrograph/state/display_state.h"
#include "spectrograph/state/file_header.h"
#include "spectrograph/state/shell_state.h"

namespace spectrograph::shell {
namespace {

class NetChartsImpl final : public network::NetCharts {
public:
    explicit NetChartsImpl(SpectrographCore& core) : c(core) {}
    void setFrequencyBox(bool high, const QString& mhzText) override {
        state::BandBoxes& band = c.run().band;
        // The text is passed on without being parsed or checked here: true with "21.5" goes to the
        // high box, false with the same text to the low one.
        high ? band.setHighText(mhzText) : band.setLowText(mhzText);
    }
    void setMovieMode(bool on) override { c.display().MovieMode = on; }
    SpectrographCore& c;
};

class ChartDescriptionImpl final : public network::ChartDescription {
public:
    explicit ChartDescriptionImpl(SpectrographCore& core) : c(core) {}
    // Built anew for each call, so the values are those of the moment and a caller that needs
    // later changes has to ask again.
    network::ServerParameters serverParameters() const override {
        network::ServerParameters p;
        // Assigning through a reference to the base part fills the station's fields in one step
        // and leaves the members that ServerParameters adds to be set below.
        state::StationDescription& station = p;
        station = c.data().describeStation();
        p.lowFText = c.run().band.lowText();
        p.hiFText = c.run().band.highText();
        p.version = c.services().shell.VersionString;
        const state::DisplayState& d = c.display();
        p.colorOffset = d.FixedColorOffset;
        p.colorOffset2 = d.FixedColorOffset2;
        p.colorGain = d.ColorGain;
        p.colorGain2 = d.ColorGain2;
        const state::CorrectionState& k = c.correction();
        // The two flags travel with the tables, which are handed over even when no correction is
        // loaded or applied, so a reader has to look at the flags first.
        p.correctionLoaded = k.CorrectionLoaded;
        p.applyCorrection = k.ApplyCorrection;
        p.correction = k.CorrectionArray;
        p.correction2 = k.CorrectionArray2;
        return p;
    }
    SpectrographCore& c;
};

}  // namespace

struct NetworkAdapters::Parts {
    explicit Parts(SpectrographCore& core) : netCharts(core), description(core) {}
    NetChartsImpl netCharts;
    ChartDescriptionImpl description;
};

NetworkAdapters::NetworkAdapters(SpectrographCore& core) : m_parts(std::make_unique<Parts>(core)) {}
NetworkAdapters::~NetworkAdapters() = default;

network::NetCharts& NetworkAdapters::charts() {
    return m_parts->netCharts;
}
network::ChartDescription& NetworkAdapters::description() {
    return m_parts->description;
}

}  // namespace spectrograph::shell
