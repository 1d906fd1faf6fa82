#include "spectrograph/shell/wiring_network.h"
#include "spectrograph/shell/wiring_acquisition.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "common/date_value.h"
#include "common/file_routines.h"
#include "common/number_text.h"
#include "common/text_1252.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "platform/tcp_socket.h"
#include "platform/ui_wait.h"
#include "platform/user_prompts.h"
#include "spectrograph/acquisition/bridge_receiver.h"
#include "spectrograph/acquisition/companion_programs.h"
#include "spectrograph/acquisition/correction_controls.h"
#include "spectrograph/acquisition/dual_controls.h"
#include "spectrograph/acquisition/receiver_kinds.h"
#include "spectrograph/acquisition/receiver_selection.h"
#include "spectrograph/acquisition/run_control.h"
#include "spectrograph/acquisition/run_trace.h"
#include "spectrograph/acquisition/sdr14_device.h"
#include "spectrograph/acquisition/sdr14_receiver.h"
#include "spectrograph/acquisition/serial_receiver.h"
#include "spectrograph/acquisition/sweep_pipeline.h"
#include "spectrograph/acquisition/sweep_ring.h"
#include "spectrograph/datafiles/csv_export.h"
#include "spectrograph/datafiles/data_file_names.h"
#include "spectrograph/datafiles/data_file_windows.h"
#include "spectrograph/datafiles/datafile_host.h"
#include "spectrograph/datafiles/datafile_services.h"
#include "spectrograph/datafiles/file_info.h"
#include "spectrograph/datafiles/header_editor.h"
#include "spectrograph/datafiles/hvd_export.h"
#include "spectrograph/datafiles/live_files.h"
#include "spectrograph/datafiles/live_recorder.h"
#include "spectrograph/datafiles/recovery.h"
#include "spectrograph/datafiles/save_commands.h"
#include "spectrograph/datafiles/sps_file.h"
#include "spectrograph/datafiles/web_index.h"
#include "spectrograph/display/banners.h"
#include "spectrograph/display/colour_controls.h"
#include "spectrograph/display/control_model.h"
#include "spectrograph/display/display_neighbours.h"
#include "spectrograph/display/image_comment.h"
#include "spectrograph/display/picture_saver.h"
#include "spectrograph/display/waterfall.h"
#include "spectrograph/instruments/calibrator_link.h"
#include "spectrograph/instruments/icom_coupling.h"
#include "spectrograph/instruments/instrument_services.h"
#include "spectrograph/instruments/voltmeter.h"
#include "spectrograph/network/frames.h"
#include "spectrograph/network/net_client.h"
#include "spectrograph/network/net_server.h"
#include "spectrograph/network/network_host.h"
#include "spectrograph/network/network_modes.h"
#include "spectrograph/network/waiter.h"
#include "spectrograph/shell/acquisition_hooks.h"
#include "spectrograph/shell/clock_sync.h"
#include "spectrograph/shell/log_and_status.h"
#include "spectrograph/shell/session_log.h"
#include "spectrograph/shell/ut_time.h"
#include "spectrograph/shell/wiring_core.h"
#include "spectrograph/shell/wiring_network.h"
#include "spectrograph/state/control_surface.h"

namespace spectrograph::shell {
namespace {

class NetChartsImpl final : public network::NetCharts {
public:
    explicit NetChartsImpl(SpectrographCore& core) : c(core) {}
    void setFrequencyBox(bool high, const QString& mhzText) override {
        c.controls().setCaption(high ? ControlId::txtHiF : ControlId::txtLowF, mhzText);
    }
    void setMovieMode(bool on) override { c.display().MovieMode = on; }
    SpectrographCore& c;
};

class ChartDescriptionImpl final : public network::ChartDescription {
public:
    explicit ChartDescriptionImpl(SpectrographCore& core) : c(core) {}
    network::ServerParameters serverParameters() const override {
        network::ServerParameters p{c.data().describeStation()};
        p.lowFText = c.controlModel().caption(ControlId::txtLowF);
        p.hiFText = c.controlModel().caption(ControlId::txtHiF);
        p.version = c.services().shell.VersionString;
        const state::DisplayState& d = c.display();
        p.colorOffset = d.FixedColorOffset;
        p.colorOffset2 = d.FixedColorOffset2;
        p.colorGain = d.ColorGain;
        p.colorGain2 = d.ColorGain2;
        const state::CorrectionState& k = c.correction();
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
