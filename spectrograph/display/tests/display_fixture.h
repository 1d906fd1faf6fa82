/*
 * Sets up a real waterfall and its colour controls for tests, ready to use once DisplayFixture is
 * constructed. One RecordingNeighbours object stands in for the parts of the program that the
 * waterfall calls; it keeps some calls in lists and lets others pass without effect. Tests change
 * run or d directly, call the waterfall or the controls, and then look at the state, the pictures
 * or the lists.
 */
#pragma once
// A waterfall with its state, fake settings and prompts, and a palette whose entry i has the
// colour number i + 1 (red = index + 1), so a pixel tells the palette index it came from.

#include <QStringList>

#include <memory>

#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "spectrograph/display/colour_controls.h"
#include "spectrograph/display/waterfall.h"
#include "spectrograph/state/chart_annotations.h"
#include "spectrograph/state/chart_banners.h"
#include "spectrograph/state/session_log.h"
#include "spectrograph/state/tests/quiet_controls.h"

namespace spectrograph::display::testing {

// One class takes on eight roles so that a single object can be passed for each of them in
// WaterfallDeps. Calls that a test may want to see are appended to lists; the other overrides here
// do nothing or answer false.
class RecordingNeighbours : public DisplayNeighbours,
                            public state::SessionLog,
                            public state::ChartAnnotations,
                            public state::ChartBanners,
                            public state::ChunkLoader,
                            public state::RunCommands,
                            public state::RunCorrections,
                            public state::testing::QuietControls {
public:
    void AddtoLog(const QString& text) override { log << text; }
    void LoadChunk(long first) override { chunks << first; }
    void SelectSpecMenu(int kind) override { selectedKinds << kind; }
    void cmdStart_Click() override {}
    void StopChart() override {}
    void SetNumChannels(int32_t) override {}
    void replaySweep(const QByteArray&) override {}
    bool LoadCorrectionArray(const QString&) override { return false; }
    bool CorrectionLoaded() const override { return false; }
    void checkCorrection() override {}
    void setLastNamedRoutine(const QString&) override {}
    bool ShowAnnotations() const override { return false; }
    void DrawAnnotations() override {}
    void cancelSlopes() override {}
    void clearAnnotations() override {}
    void updateAnnotationList() override {}
    void LoadAnnotationFile(const QString&) override {}
    void AddLiveAnnotation(const QString&, double, double, double, double, double, int) override {}
    void DrawBanner(int which) override { drawnBanners << which; }
    void clearBanners() override {}
    bool bannersLocked() const override { return false; }
    void UnLoadDateEntryCharts() override {}
    bool normalizeOn() const override { return false; }
    void mnuNormalizeClick() override {}
    void mnuUseCorrectionFileClick() override {}
    void chartsChanged() override {}
    QStringList log;
    QList<long> chunks;
    QList<int> selectedKinds;
    QList<int> drawnBanners;
    // Every text the status line was given, in order.
    QStringList statuses;
    void showStatusText(const QString& text) override { statuses << text; }
    // last() needs a list with something in it, so an empty string stands for no status yet.
    QString lastStatus() const { return statuses.isEmpty() ? QString() : statuses.last(); }
};

// Member order matters: waterfall is built on the members above it, and colours on the waterfall.
// Being last, they are destroyed first, while what they refer to still exists.
struct DisplayFixture {
    state::RunState run;
    state::DisplayState d;
    state::RunTimes times;  // the data in hand's
    state::CorrectionState correction;
    QString home = QStringLiteral("STATION");
    QString colorFilesDir;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    ControlModel controls;
    RecordingNeighbours neighbours;
    std::unique_ptr<Waterfall> waterfall;
    std::unique_ptr<ColourControls> colours;

    explicit DisplayFixture(int channels = 50, int sw = 100, bool two = false) {
        // Geometry, chart width, normalisation and palette are filled in before the waterfall is
        // built and its charts are set up. The same channel count goes to geometry and
        // normalisation, so that the two agree.
        run.geometry = state::SweepGeometry::make(channels, two);
        run.LowF = 20e6;
        run.HiF = 30e6;
        d.SW = sw;
        d.ChartWidth = sw;
        state::resizeNormalisation(d, channels);
        d.Palette.clear();
        // Red is the lowest byte of a colour number, so entry 0 shows as red 1 and entry 254 as
        // red 255; indexOf takes 1 off to get the index back.
        for (std::uint32_t i = 0; i < 256; ++i)
            d.Palette.push_back(i + 1);
        // The black end entry, at index 256, like the one parseColourTable adds to a table it
        // reads.
        d.Palette.push_back(0);
        waterfall = std::make_unique<Waterfall>(WaterfallDeps{
            run, d, times, correction, home, settings, prompts, controls, neighbours, neighbours, neighbours,
            neighbours, neighbours, neighbours, neighbours, neighbours});
        colours = std::make_unique<ColourControls>(*waterfall, colorFilesDir);
        waterfall->ClearScreenBuffer();
        waterfall->SetUpCharts();
    }

    // Palette index a pixel came from; 256 is the black entry.
    static int indexOf(QRgb pixel) { return qRed(pixel) == 0 ? 256 : qRed(pixel) - 1; }
};

// A record of big-endian values followed by 0xFE 0xFE.
inline QByteArray record(const std::vector<int>& values) {
    QByteArray r;
    for (int v : values) {
        // High byte first: 300 is 0x012C and gives 01 2C. Bits above the lowest 16 are lost, and a
        // value of 0xFEFE would look the same as the end mark.
        r.append(static_cast<char>((v >> 8) & 0xFF));
        r.append(static_cast<char>(v & 0xFF));
    }
    r.append(static_cast<char>(0xFE));
    r.append(static_cast<char>(0xFE));
    return r;
}

}  // namespace spectrograph::display::testing
