#pragma once
// The mouse handlers of the two charts (picShowTop, picShowBottom): the pointer read-outs, the
// drag that picks a time span, the chart pop-up menu's state, the completing press of a slope or
// region with its rubber band, tuning and the voltmeter on a release, the latest averages as
// normalisation. Nothing here touches a widget: the form
// hands in chart coordinates (x column, y Hz; in scope view the bottom chart's x Hz, y value).

#include <QPointF>
#include <QRgb>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "spectrograph/display/chart_commands.h"
#include "spectrograph/display/chart_layout.h"
#include "spectrograph/state/calibration_tables.h"
#include "spectrograph/state/click_state.h"
#include "spectrograph/state/client_link.h"
#include "spectrograph/state/icom_radio.h"
#include "spectrograph/state/messenger.h"
#include "spectrograph/state/server_link.h"

namespace platform {
class SettingsStore;
}
namespace spectrograph::state {
struct ShellOptions;
}

namespace spectrograph::display {

class ChartCanvas;
class Waterfall;

// What the mouse handlers ask of the rest of the program.
class ChartPointerNeighbours {
public:
    virtual ~ChartPointerNeighbours() = default;
    // Server mode: the receiver's new frequency told to each client.
    virtual void tellClientsTuned(long frequencyHz) = 0;
    // Client mode: the request to tune the server's receiver.
    virtual void askServerToTune(long frequencyHz) = 0;
    // The voltmeter: open or not; follows a frequency picked on the chart (VoltageFreq and its label).
    virtual bool ShowVoltmeter() const = 0;
    virtual void pickVoltageFrequency(std::int32_t frequencyHz) = 0;
    // The latest average line of a receiver (1 or 2), by channel counted from LowF.
    virtual const std::vector<std::int16_t>& LastAverage(int receiver) const = 0;
    // A data file is loaded (LoadedFileName not empty).
    virtual bool fileLoaded() const = 0;
};

// Which pop-up entries a press offers (the menu then shows at the pointer).
struct ChartPopup {
    bool exportThisFreqVisible = false;
    bool normalize10Visible = true;
    bool tuneIcomVisible = true;
};

// The raw value of a channel in a sweep record: receiver 1 or 2 (two receivers interleaved when
// dual). nullopt when the record does not hold it.
std::optional<int> rawValueOf(const QByteArray& record, int channel, int numChannels, bool dual,
                              int receiver);
// "HH:MM:SS.SSS" of a date value's fraction of a day (DurationText).
QString durationText(double dateValue);

class ChartPointer {
public:
    enum class Button { Left = 1, Right = 2, Other = 4 };
    enum class DrawMode { Copy, NotXor, Xor };

    // clients: the server's connected clients; server: the client's connection (SocketClient).
    ChartPointer(Waterfall& waterfall, state::ShellOptions& options, ChartPointerNeighbours& neighbours,
                 ChartAnnotationCommands& annotations, const state::CalibrationTables& temperature,
                 const state::ClientLink& clients, const state::ServerLink& server, state::IcomRadio& icom,
                 state::Messenger& messenger);

    // Chart coordinates of a widget point (px, py): x the column (one per pixel), y in Hz, row r's
    // top edge at the frequency of the value it shows; in scope view the bottom chart's frequency
    // and value. The picture is drawn unscaled from the widget's corner, so the picture's size, not
    // the widget's, is the scale.
    QPointF chartPoint(int chart, double px, double py) const;

    void MouseMove(int chart, double x, double y);
    // Returns the pop-up to show, when the press opens it.
    std::optional<ChartPopup> MouseDown(int chart, Button button, bool shift, double x, double y);
    // popupShown: the press opened the pop-up menu, which took the release.
    void MouseUp(int chart, Button button, bool shift, double x, double y, bool popupShown = false);
    void Click(int chart);
    // The pointer over the window outside the charts: no top drag pending.
    void pointerLeftCharts() { click().TopDragStart = -1; }

    // Lines on a shown chart in chart coordinates, in its drawing mode (the first point of a
    // slope sets NotXor; a completed one Copy).
    void setDrawMode(int chart, DrawMode mode) { m_mode[chart == 0 ? 0 : 1] = mode; }
    DrawMode drawMode(int chart) const { return m_mode[chart == 0 ? 0 : 1]; }
    void drawLine(int chart, QPointF from, QPointF to, QRgb colour);
    void drawRectangle(int chart, QPointF corner1, QPointF corner2, QRgb colour);
    void drawCross(int chart, QPointF at, QRgb colour);
    void drawText(int chart, QPointF at, const QString& text, QRgb colour, bool bold);

    state::ClickState& click();

private:
    void readOut(int chart, double x, double y);
    void band(int chart, double x, double y);
    void complete(int chart);
    bool dragView(int chart, Button button, double x);
    void applyLatestAverages();
    bool dual() const;
    ChartCanvas* shownCanvas(int chart);
    QPointF pixelOf(int chart, QPointF at) const;
    // SlopeLabelColor and AnnotationColor as the settings hold them (white when unreadable).
    QRgb slopeLabelColor() const;
    QRgb annotationColor() const;

    Waterfall& m_w;
    state::ShellOptions& m_options;
    ChartPointerNeighbours& m_n;
    ChartAnnotationCommands& m_annotations;
    const state::CalibrationTables& m_temperature;
    const state::ClientLink& m_clients;
    const state::ServerLink& m_server;
    state::IcomRadio& m_icom;
    state::Messenger& m_messenger;
    DrawMode m_mode[2] = {DrawMode::Copy, DrawMode::Copy};
    bool m_bandShown = false;  // a top-chart region outline is on the chart
};

}  // namespace spectrograph::display
