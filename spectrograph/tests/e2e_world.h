#pragma once
// One spectrograph as main.cpp composes it (FormMain, the core and the form wiring), over
// in-memory settings and scripted prompts, with real serial ports and sockets.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>

#include "common/window_search.h"
#include "platform/clock.h"
#include "platform/fakes/fake_processes.h"
#include "platform/fakes/memory_clipboard.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "platform/serial_port.h"
#include "platform/tcp_socket.h"
#include "platform/ui_wait.h"
#include "spectrograph/datafiles/ui/data_file_forms.h"
#include "spectrograph/display/banners.h"
#include "spectrograph/display/colour_controls.h"
#include "spectrograph/display/colour_mapping.h"
#include "spectrograph/display/control_model.h"
#include "spectrograph/display/display_services.h"
#include "spectrograph/display/ui/feature_links.h"
#include "spectrograph/display/waterfall.h"
#include "spectrograph/instruments/instrument_services.h"
#include "spectrograph/network/net_server.h"
#include "spectrograph/network/network_modes.h"
#include "spectrograph/network/publisher_link.h"
#include "spectrograph/shell/acquisition_hooks.h"
#include "spectrograph/shell/log_and_status.h"
#include "spectrograph/shell/session_log.h"
#include "spectrograph/shell/shell_services.h"
#include "spectrograph/shell/tests/feature_stand_ins.h"
#include "spectrograph/shell/ui/form_main.h"
#include "spectrograph/shell/ui/form_wiring.h"
#include "spectrograph/shell/window_controls.h"
#include "spectrograph/shell/wiring_core.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"
#include "spectrograph/state/ut_time.h"

namespace spectrograph::e2e {

inline const QString kApp = QStringLiteral("Zidizedaduve");
inline const QString kSettings = QStringLiteral("Settings");

inline bool pumpUntil(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (condition())
            return true;
        QThread::msleep(2);
    }
    return condition();
}

// The colour the live pipeline gives value v of receiver `receiver` at a row.
inline QRgb liveColour(shell::SpectrographCore& core, int receiver, int v, int row) {
    display::Waterfall& w = core.waterfall();
    const int n = core.run().geometry.NumChannels;
    const int i = display::liveIndex(receiver, v, row, n, w.mapping(receiver, true), w.mappingContext());
    return w.paletteRgb(i);
}

// Value `index` of a sweep record (big-endian 16-bit values).
inline int valueAt(const QByteArray& record, int index) {
    const auto* b = reinterpret_cast<const unsigned char*>(record.constData());
    return (b[2 * index] << 8) | b[2 * index + 1];
}

// Rows of a chart column that differ from the colours of the record (receiver 1 or 2).
inline int wrongRows(shell::SpectrographCore& core, const QImage& chart, int column, const QByteArray& record,
                     int receiver = 1) {
    const int n = core.run().geometry.NumChannels;
    const bool two = core.run().twoReceivers();
    int wrong = 0;
    for (int row = 0; row < n; ++row) {
        const int slot = two ? (receiver == 1 ? 2 * row + 1 : 2 * row) : row;
        if (chart.pixel(column, row) != liveColour(core, receiver, valueAt(record, slot), row))
            ++wrong;
    }
    return wrong;
}

struct World {
    explicit World(const QString& dataDirectory) {
        shell.DataDirectory = dataDirectory + QStringLiteral("/");
        shell.ColorFilesDir = dataDirectory + QStringLiteral("/");
        shell.SupportDir = dataDirectory;
        shell.AntennaListPath = dataDirectory + QStringLiteral("/antennas.txt");
        QFile antennas(dataDirectory + QStringLiteral("/antennas.txt"));
        if (antennas.open(QIODevice::WriteOnly))
            antennas.write("Dipole\r\n");
        // The data-file windows close with their default button (OK, Export) as a user would.
        dataFileForms.setModalRunner([](QDialog& dialog) {
            if (auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")))
                ok->click();
            return dialog.result();
        });
        core.setDataFileWindows(dataFileForms);
        options.HOME = QStringLiteral("E2E");
        options.SW = 200;
        options.UpdateInterval = 100;
        core.display().SW = options.SW;
        core.runController().sweepTimer().setInterval(100);
        // A palette whose entry i has the colour number i * 65793 + 1: every index its own grey.
        auto& palette = core.display().Palette;
        palette.clear();
        for (std::uint32_t i = 0; i < 256; ++i)
            palette.push_back(i * 0x010101u + 1);
        palette.push_back(0);
        core.waterfall().paletteChanged();
    }

    // Client mode with the server on 127.0.0.1:port entered by hand, the window shown.
    void chooseServer(int port) {
        options.Observer = QStringLiteral("Viewer");
        core.modes().mnuClientClick();
        options.ManualIP = QStringLiteral("127.0.0.1");
        options.ManualPort = port;
        core.net().ManualEntryChosen = true;
        form.show();
    }

    // Receiver kind (option Spec) and channel count, charts laid out for them.
    void useReceiver(int kind, int channels) {
        settings.setValue(kApp, kSettings, QStringLiteral("Spec"), QString::number(kind));
        run.Spec = kind;
        core.runController().SelectSpecMenu(kind);
        core.runController().SetNumChannels(channels);
        core.waterfall().ClearScreenBuffer();
        core.waterfall().SetUpCharts();
    }

    state::RunState run;
    state::ShellState shell;
    state::ShellOptions options;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    platform::SystemClock clock;
    platform::UiWait uiWait{clock};
    platform::fakes::RecordingProcessLauncher launcher;
    platform::fakes::FakeProcessFinder finder;
    common::NoWindowTitles windows;
    display::ControlModel controlState;
    shell::FormMain form;
    shell::WindowControls controls{controlState, form};
    state::UtTime ut{clock, shell};
    shell::SessionLog log{shell, run, ut, clock};
    shell::LogAndStatus logAndStatus{log, controls, shell};
    shell::testing::FeatureStandIns standIns;
    // The banners as main.cpp makes them: drawn on the window's charts and, in server mode, sent
    // to the clients.
    QTemporaryDir bannerDir;
    display::Banners banners{display::BannerServices{
        run, options, settings, prompts, bannerDir.filePath(QStringLiteral("Banners.txt")),
        [this] {
            display::BannerValues v;
            v.location = options.LocationName;
            return v;
        },
        [this] {
            return display::BannerTimes{&core.times().start, &core.display().RunStartTime};
        },
        ut, [this](int which, const QByteArray& text) { core.server().sendBanner(which, text); }, [] {}}};
    display::BannerLinks bannerLinks{banners};
    platform::fakes::MemoryClipboard clipboard;
    shell::SpectrographCore core{shell::CoreServices{
        run,
        shell,
        options,
        settings,
        prompts,
        clock,
        uiWait,
        controls,
        logAndStatus,
        ut,
        launcher,
        finder,
        windows,
        [this] { return platform::makeSerialPort(&settings, kApp); },
        [] { return platform::makeTcpSocket(); },
        [] { return platform::makeTcpListener(); },
        {},
        shell::FeatureLinks{standIns.annotations, bannerLinks, banners, standIns.informationStream,
                            standIns.publisher, standIns.stripChart, standIns.messenger},
        clipboard}};
    shell::FormWiring wiring{form, core};
    datafiles::DataFileForms dataFileForms{prompts, &form};

    // The services start-up and the frame are given, as main.cpp gives them.
    shell::ShellServices shellServices() { return shell::testing::shellServicesOf(core, clock, standIns); }
};

}  // namespace spectrograph::e2e
