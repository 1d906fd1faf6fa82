/*
 * Answers the questions and commands of the charts, the picture saver and the shell's logic by
 * passing them on to the core's subsystems. The adapters store nothing but a reference to the core
 * and look up the subsystem they need at the time of the call, so they can be made early but must
 * not be used before that subsystem exists. Many calls go straight through; others gather a
 * picture's comment values, crop the banners, copy captions and ticks into a second model or send
 * one timer to run control. The core must outlive the DisplayAdapters object that owns them.
 */
#include "spectrograph/shell/wiring_display.h"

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
#include "spectrograph/datafiles/web_image_index.h"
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
#include "spectrograph/shell/wiring_display.h"
#include "spectrograph/state/control_surface.h"

namespace spectrograph::shell {
namespace {

class DisplayNeighboursImpl final : public display::DisplayNeighbours {
public:
    explicit DisplayNeighboursImpl(SpectrographCore& core) : c(core) {}
    void chartsChanged() override { c.chartsChanged(); }
    // The flag is ignored: true and false both lay out the window's controls again.
    void lowerDisplayLayout(bool) override { c.services().controls.relayout(); }
    SpectrographCore& c;
};

// Gathers its answers from the core at each call, so a picture is described by the state at the
// moment of asking, not at the time this object was made.
class PictureNeighboursImpl final : public display::PictureNeighbours {
public:
    explicit PictureNeighboursImpl(SpectrographCore& core) : c(core) {}
    QString dataFolder() override {
        // An empty data file name offers no folder, so the shell's data directory stands in for
        // it; otherwise the folder is what StripFileName leaves of the name.
        const QString path = c.names().NameDataFile();
        return path.isEmpty() ? c.services().shell.DataDirectory : common::StripFileName(path);
    }
    QString ObsDirName() const override { return c.names().ObsDirName(); }
    void CreateWebIndex(const QString& folder) override { c.webIndex().CreateWebIndex(folder); }
    bool SaveRequested() const override { return c.save().SaveRequested; }
    // The values come from several owners that are not interchangeable: the header gives the
    // station and the channel count, the display state the sweeps on view, the run settings the
    // frequency limits and the receiver. The block is returned by value and filled afresh for each
    // call.
    display::CommentValues commentValues() const override {
        const state::SpsHeader& h = c.data().FileHeader;
        const state::DisplayState& d = c.display();
        display::CommentValues v;
        v.version = h.Version;
        v.observatory = h.Observatory;
        v.latitude = h.Latitude;
        v.longitude = h.Longitude;
        // This is the time of the leftmost sweep on view, not of the first in the run: with
        // LeftSweep at 500, the comment starts at the time of sweep 500.
        v.start = c.waterfall().GetSweepTime(d.LeftSweep);
        // Count, start and end all come from the display state. Taking the times from the file
        // header, as dataStart() and dataEnd() do, could pair the count with a different span and
        // give a wrong period.
        v.sweepPeriodDays = acquisition::runSweepPeriod(d.NumSweeps, d.StartObTime, d.EndObTime);
        v.scans = display::commentScans(d.ChartWidth, d.LeftSweep, d.SweepsPerColumn, d.NumSweeps);
        v.highHz = c.services().run.HiF;
        v.lowHz = c.services().run.LowF;
        v.channels = h.NumChannels;
        v.receiver = acquisition::GetRCVRname(c.services().run.RCVR);
        v.antennaType = c.data().AntennaType;
        v.antennaAzimuth = c.data().AntennaAzimuth;
        v.antennaElevation = c.data().AntennaElevation;
        v.antennaPolarization0 = c.data().AntennaPolarization0;
        v.antennaPolarization1 = c.data().AntennaPolarization1;
        v.notes = c.data().TempNotesString;
        v.clockMsgs = c.services().shell.ClockMsgs;
        return v;
    }
    // The banners as wide as a chart with its scale.
    std::array<QImage, 2> banners() const override {
        // ChartWidth leaves out the scale, so its width is added: a chart of 1000 pixels and a
        // scale of 60 give 1060.
        const int width = c.display().ChartWidth + c.waterfall().PicVscale().width();
        std::array<QImage, 2> pictures;
        for (int which : {0, 1}) {
            const QImage picture = c.services().features.bannerPictures.bannerPicture(which);
            // Cuts from the left edge and never widens: at a width of 1060, a banner of 1280
            // pixels is cut to 1060 and one of 800 stays at 800. Without the minimum, QImage::copy
            // would pad the area beyond the picture with blank pixels. A null picture is handed on
            // as null, so the caller has to allow for one.
            pictures[static_cast<size_t>(which)] =
                picture.isNull() ? picture
                                 : picture.copy(0, 0, std::min(width, picture.width()), picture.height());
        }
        return pictures;
    }
    std::int32_t sweepsInRun() const override { return c.display().NumSweeps; }
    void SetChartTimes(double start, double end) override {
        // The end time goes by address, so the charts may alter it, but it is this method's own
        // copy and the caller sees no change. The repaint is asked for only when the charts return
        // true.
        if (c.waterfall().SetChartTimes(start, &end))
            c.chartsChanged();
    }
    double dataStart() const override { return c.data().FileHeader.StartObTime; }
    double dataEnd() const override { return c.data().FileHeader.EndObTime; }
    SpectrographCore& c;
};

// The window's controls as the shell's logic sees them: captions also reach the charts' model.
class Controls final : public state::ControlSurface {
public:
    explicit Controls(SpectrographCore& core) : c(core) {}
    // This has to be the surface behind this one. If the services held this very object, each
    // forwarded call would call itself without end.
    state::ControlSurface& ui() const { return c.services().controls; }
    void setChecked(ControlId name, bool checked) override {
        // Window and model are set together; setting the window alone would leave the model with
        // the old tick.
        ui().setChecked(name, checked);
        c.controlModel().setChecked(name, checked);
    }
    // Ticks are read back from the window, whereas caption() reads the model.
    bool isChecked(ControlId name) const override { return ui().isChecked(name); }
    // Also kept where the charts read it (txtLowF, txtHiF ...).
    void setCaption(ControlId name, const QString& caption) override {
        ui().setCaption(name, caption);
        c.controlModel().setCaption(name, caption);
    }
    // Text put into the window by a route that bypasses setCaption() and the model is not seen
    // here.
    QString caption(ControlId name) const override { return c.controlModel().caption(name); }
    void setVisible(ControlId name, bool visible) override { ui().setVisible(name, visible); }
    void setEnabled(ControlId name, bool enabled) override { ui().setEnabled(name, enabled); }
    void setValue(ControlId name, int value) override { ui().setValue(name, value); }
    void setStatus(const QString& text) override { ui().setStatus(text); }
    QString status() const override { return ui().status(); }
    void setWindowCaption(const QString& caption) override { ui().setWindowCaption(caption); }
    void setToolTip(ControlId name, const QString& tip) override { ui().setToolTip(name, tip); }
    void setBackground(ControlId name, std::optional<std::uint32_t> rgb) override {
        ui().setBackground(name, rgb);
    }
    void relayout() override { ui().relayout(); }
    void setBusyPointer(bool busy) override { ui().setBusyPointer(busy); }
    void focusMainWindow() override { ui().focusMainWindow(); }
    void popUpMenu(ControlId name) override { ui().popUpMenu(name); }
    void showMessageWindow(const QString& text) override { ui().showMessageWindow(text); }
    bool windowOpen(const QString& name) const override { return ui().windowOpen(name); }
    void setTimerInterval(ControlId name, int ms) override {
        // For Timer2 a positive interval goes to the sweep timer as well as to the window: 250
        // sets both, while 0 reaches the window only and the sweep timer keeps the interval it
        // had.
        if (name == ControlId::Timer2 && ms > 0)
            c.runController().sweepTimer().setInterval(ms);
        ui().setTimerInterval(name, ms);
    }
    void setTimerEnabled(ControlId name, bool enabled) override {
        // Timer2 is switched in run control alone. The window is not told, unlike in
        // setTimerInterval(), so the window's own timer of that name is not started from here.
        if (name == ControlId::Timer2)
            c.runController().sweepTimer().setEnabled(enabled);
        else
            ui().setTimerEnabled(name, enabled);
    }
    bool isTimerEnabled(ControlId name) const override {
        // Must ask the same timer that setTimerEnabled() switches, or the answer for Timer2 would
        // not follow the last change.
        if (name == ControlId::Timer2)
            return c.runController().sweepTimer().isEnabled();
        return ui().isTimerEnabled(name);
    }
    void unloadWindows(const QString& tag) override { ui().unloadWindows(tag); }
    SpectrographCore& c;
};

}  // namespace

struct DisplayAdapters::Parts {
    explicit Parts(SpectrographCore& core)
        : displayNeighbours(core), pictureNeighbours(core), controls(core) {}
    DisplayNeighboursImpl displayNeighbours;
    PictureNeighboursImpl pictureNeighbours;
    Controls controls;
};

DisplayAdapters::DisplayAdapters(SpectrographCore& core) : m_parts(std::make_unique<Parts>(core)) {}
// Defined here because Parts is complete only in this file, and unique_ptr cannot delete an
// incomplete type.
DisplayAdapters::~DisplayAdapters() = default;

// The reference points into Parts and holds as long as this DisplayAdapters object lives; the same
// goes for the two accessors below.
display::DisplayNeighbours& DisplayAdapters::neighbours() {
    return m_parts->displayNeighbours;
}
display::PictureNeighbours& DisplayAdapters::pictureNeighbours() {
    return m_parts->pictureNeighbours;
}
state::ControlSurface& DisplayAdapters::controls() {
    return m_parts->controls;
}

}  // namespace spectrograph::shell
