#include "spectrograph/shell/wiring_instruments.h"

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
#include "spectrograph/shell/wiring_instruments.h"
#include "spectrograph/state/control_surface.h"

namespace spectrograph::shell {
namespace {

// The Icom coupling's neighbours: status line, clients and scales.
class IcomHostImpl final : public instruments::IcomHost {
public:
    explicit IcomHostImpl(SpectrographCore& core) : c(core) {}
    void SendtoClients(const network::ServerMessage& message) override { c.server().send(message); }
    void sendToServer(const network::ClientRequest& request) override {
        (void)c.client().sendRequest(request);
    }
    void CopyVscale(double frequencyHz) override {
        c.waterfall().CopyVscale(frequencyHz);
        c.chartsChanged();
    }
    void SendFtoClients(double frequencyHz) override {
        c.server().SendFtoClients(c.services().run.TuneMode, frequencyHz);
    }
    void SendModeToClients(const QString& mode) override { c.server().SendModeToClients(mode); }
    void SendVOLtoClients(double volume) override { c.server().SendVOLtoClients(volume); }
    SpectrographCore& c;
};

// What a calibrator run hands over: the calibration tables and the step sums, the log.
class CalibratorHostImpl final : public instruments::CalibratorHost {
public:
    explicit CalibratorHostImpl(SpectrographCore& core) : c(core) {}
    void EraseCalArrays() override { c.corrections().EraseCalArrays(); }
    void SetCalTemp(int step, double temperatureK) override {
        c.corrections().SetCalTemp(step, temperatureK);
    }
    double CalTemp(int step) const override {
        const auto& temperatures = c.corrections().CalTemp();
        return step >= 0 && static_cast<size_t>(step) < temperatures.size()
                   ? temperatures[static_cast<size_t>(step)]
                   : 0.0;
    }
    void ProcessCal() override { c.corrections().ProcessCal(); }
    void PlotCal() override { c.corrections().PlotCal(); }
    QString CalFileName() const override { return c.corrections().CalFileName(); }
    double utCorrectionDays() const override { return c.services().shell.UTCorrection; }
    SpectrographCore& c;
};

}  // namespace

struct InstrumentAdapters::Parts {
    explicit Parts(SpectrographCore& core) : icomHost(core), calibratorHost(core) {}
    IcomHostImpl icomHost;
    CalibratorHostImpl calibratorHost;
};

InstrumentAdapters::InstrumentAdapters(SpectrographCore& core) : m_parts(std::make_unique<Parts>(core)) {}
InstrumentAdapters::~InstrumentAdapters() = default;

instruments::IcomHost& InstrumentAdapters::icomHost() {
    return m_parts->icomHost;
}
instruments::CalibratorHost& InstrumentAdapters::calibratorHost() {
    return m_parts->calibratorHost;
}

}  // namespace spectrograph::shell
