/*
 * Shows and steers a noise calibrator: a column of attenuator steps and controls beside a plot of
 * calibration curves, plus a small dialog for the calibrator's network address. User actions go to
 * NoiseCalibrator methods or to optional hooks given by the owner. The calibrator answers with
 * viewChanged, which refreshes the labels, and plotChanged, which repaints the plot. The plot
 * reads the curves, the ADC resolution and the top temperature afresh at each paint. The step
 * column is built before the plot column, and the first refresh comes after both.
 */
#include "spectrograph/instruments/ui/form_calibrator.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/instruments/calibrator_settings.h"
#include "spectrograph/instruments/noise_calibrator.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::instruments {

namespace {
// A label that acts on a click or a double click.
class ActiveLabel : public QLabel {
public:
    using QLabel::QLabel;
    // Runs on a left button release inside the label. Qt delivers two releases for a double click,
    // so a label with both callbacks set would run this one as well; the labels here set one or
    // the other.
    std::function<void()> clicked;
    // Runs on a double click of any mouse button.
    std::function<void()> doubleClicked;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (clicked && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            clicked();
    }
    void mouseDoubleClickEvent(QMouseEvent*) override {
        if (doubleClicked)
            doubleClicked();
    }
};

// Any lamp state other than Green or Black shows as grey. The radius of 6 is half of the 12 pixel
// step lamps, which turns them into discs; the relay lamps pass false and stay square.
QString lampStyle(Lamp lamp, bool round) {
    const char* colour = lamp == Lamp::Green ? "#00C000" : lamp == Lamp::Black ? "#000000" : "#A0A0A0";
    return QStringLiteral("background: %1; border-radius: %2px;")
        .arg(QLatin1String(colour))
        .arg(round ? 6 : 0);
}
}  // namespace

// The calibrator is held by reference and must outlive the plot. Both functions are called without
// a check, so neither may be empty; as functions rather than values they let a later change show
// at the next paint.
CalibrationPlot::CalibrationPlot(const NoiseCalibrator& calibrator, std::function<int()> adcRes,
                                 std::function<QString()> topTemperature, QWidget* parent)
    : QWidget(parent),
      m_calibrator(calibrator),
      m_adcRes(std::move(adcRes)),
      m_topTemperature(std::move(topTemperature)) {
    setObjectName(QStringLiteral("picCal"));
    // Without tracking, Qt sends move events only while a button is held, and the ADC read-out
    // would not follow a plain hover.
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(255, 255, 225));
    setPalette(p);
    setMinimumSize(500, 260);
}

// The inverse of the vertical mapping used for drawing, so the margins of 2500 have to match those
// in axisLabels and paintEvent. With a resolution of 4095 and a height of 260, y = 0 gives 6595, y
// = 130 gives 2047.5 and y = 260 gives -2500.
double CalibrationPlot::adcAt(double y) const {
    const double top = m_adcRes() + 2500.0;
    const double bottom = -2500.0;
    // The lower limit of 1 avoids a division by zero while the widget has no height.
    return top + (bottom - top) * y / std::max(1, height());
}

void CalibrationPlot::mouseMoveEvent(QMouseEvent* event) {
    Q_EMIT mouseMovedTo(adcAt(event->position().y()));
}

// Works out the labels apart from the painting, from the current size, font and resolution. The
// order of placing decides which labels survive in a small window, because an earlier one wins
// over a later one.
std::vector<CalibrationPlot::AxisLabel> CalibrationPlot::axisLabels() const {
    const double adc = m_adcRes();
    const double top = adc + 2500.0;
    const double bottom = -2500.0;
    // Maps plot units to pixels: 18 units across the width, and the value axis turned over because
    // widget y grows downwards. At a width of 900, x = 2 lands on pixel 100. The divisor equals
    // the resolution plus 5000, so it stays above zero even for a resolution of 0.
    const auto at = [&](double x, double y) {
        return QPointF(x * width() / 18.0, (top - y) / (top - bottom) * height());
    };
    const QFontMetricsF metrics(font());
    std::vector<AxisLabel> labels;
    const auto place = [&](QPointF point, const QString& text) {
        // The point is the text's baseline, so the box has to start one ascent above it to cover
        // the glyphs.
        const QRectF box(point.x(), point.y() - metrics.ascent(), metrics.horizontalAdvance(text),
                         metrics.height());
        // Compares against accepted labels only; one that was left out does not block those after
        // it.
        for (const AxisLabel& placed : labels)
            if (placed.box.intersects(box))
                return;
        labels.push_back({point, text, box});
    };
    // Labels every second grid line, 5 percent of full scale above the top line and shifted a
    // little to the left. Each unit of x stands for 3 dB: x = 2 reads -42, x = 14 reads -6 and x =
    // 16 reads 0.
    for (int x = 2; x <= 16; x += 2)
        place(at(x - 0.2, adc + adc / 20.0), QString::number((x - 16) * 3));
    // Eleven marks at tenths of the resolution along the right edge of the grid. Fractions are cut
    // downwards, so with 4095 the second mark stands at 409.5 and reads 409.
    for (int i = 0; i <= 10; ++i) {
        const double y = adc * i / 10.0;
        place(at(16, y), QString::number(static_cast<long long>(std::floor(y))));
    }
    return labels;
}

// Paints from back to front: grid, labels, caption, then the curves, so that the curves stay
// visible over the grid.
void CalibrationPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double adc = m_adcRes();
    const double top = adc + 2500.0;
    const double bottom = -2500.0;
    // Has to stay the same mapping as in axisLabels and adcAt, or labels and pointer read-out
    // would drift away from the curves.
    const auto at = [&](double x, double y) {
        return QPointF(x * width() / 18.0, (top - y) / (top - bottom) * height());
    };
    const QColor light(200, 200, 200);
    const QColor dark(100, 100, 100);
    painter.setPen(QPen(light, 2));
    painter.drawLine(at(2, adc), at(2, 0));
    painter.drawLine(at(2, 0), at(16, 0));
    for (int i = 0; i <= 10; ++i) {
        const double y = adc * i / 10.0;
        painter.drawLine(at(2, y), at(16, y));
    }
    // Every unit of x gets a vertical line, 3 dB apart, although only every second one is
    // labelled.
    for (int x = 2; x <= 16; ++x)
        painter.drawLine(at(x, 1), at(x, adc));
    painter.setPen(dark);
    for (const AxisLabel& label : axisLabels())
        painter.drawText(label.at, label.text);
    // drawText places the baseline at the given point, so adding the ascent puts the top of the
    // caption at -200, just below the zero line.
    painter.drawText(at(4, -200) + QPointF(0, painter.fontMetrics().ascent()),
                     QStringLiteral("X Axis = dB Attenuation from ") + m_topTemperature() +
                         QStringLiteral("    Y Axis = ADC value."));
    for (const CalCurve& curve : m_calibrator.curves()) {
        painter.setPen(QPen(curve.colour, 2));
        // Entry k of a curve is drawn at x = k + 1. Entry 1 starts the line at x = 2, the -42 dB
        // mark, and entry 15 ends it at x = 16, the 0 dB mark. Entry 0 is not drawn, and each
        // curve needs at least 16 values.
        QPointF last = at(2, curve.values[1]);
        for (int k = 2; k <= 15; ++k) {
            const QPointF next = at(k + 1, curve.values[static_cast<size_t>(k)]);
            painter.drawLine(last, next);
            last = next;
        }
    }
}

// The calibrator is kept by reference and must outlive the window, while the hooks are moved in.
// The builders fill the pointer members that the connections and showView then use unchecked, so
// both come after them.
FormCalibrator::FormCalibrator(NoiseCalibrator& calibrator, Hooks hooks, QWidget* parent)
    : QMainWindow(parent, Qt::Window), m_calibrator(calibrator), m_hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("FormCalibrator"));
    setWindowTitle(QStringLiteral("Calibrator Control"));
    // A close deletes the window, so it must live on the heap and its owner must drop its pointer
    // by then.
    setAttribute(Qt::WA_DeleteOnClose);

    buildMenus();
    auto* surface = new QWidget(this);
    setCentralWidget(surface);
    auto* columns = new QHBoxLayout(surface);
    columns->addLayout(buildStepColumn(surface));
    // The stretch of 1 gives extra width to the plot; the step column keeps to the width it needs.
    columns->addLayout(buildPlotColumn(surface), 1);
    connect(&m_calibrator, &NoiseCalibrator::viewChanged, this, &FormCalibrator::showView);
    // QWidget::update has several overloads, and the empty argument list selects the one that
    // repaints the whole plot.
    connect(&m_calibrator, &NoiseCalibrator::plotChanged, m_plot, qOverload<>(&QWidget::update));
    showView();
}

// The file, port and plot commands and the options menu.
void FormCalibrator::buildMenus() {
    QAction* load = menuBar()->addAction(QStringLiteral("&Load File"));
    load->setObjectName(QStringLiteral("mnuLoadFile"));
    QAction* port = menuBar()->addAction(QStringLiteral("C&omPort"));
    port->setObjectName(QStringLiteral("mnuComPort"));
    QAction* plot = menuBar()->addAction(QStringLiteral("&Plot"));
    plot->setObjectName(QStringLiteral("mnuPlot"));
    QMenu* options = menuBar()->addMenu(QStringLiteral("O&ptions"));
    options->setObjectName(QStringLiteral("mnuOptions"));
    // This action and the step duration one are kept as members because showView rewrites their
    // texts; the captions given here last only until the first refresh.
    m_lossMenu = options->addAction(QStringLiteral("Cable Loss"));
    m_lossMenu->setObjectName(QStringLiteral("mnuCableLoss"));
    m_durationMenu = options->addAction(QStringLiteral("Set Step Duration:"));
    m_durationMenu->setObjectName(QStringLiteral("mnuStepDuration"));
    QAction* point = options->addAction(QStringLiteral("Set Calibration Point"));
    point->setObjectName(QStringLiteral("mnuCalPoint"));
    QAction* test = options->addAction(QStringLiteral("Test Mode"));
    test->setObjectName(QStringLiteral("mnuTestMode"));
    QAction* print = options->addAction(QStringLiteral("Print Graph"));
    print->setObjectName(QStringLiteral("mnuPrintGraph"));
    QAction* connection = options->addAction(QStringLiteral("Calibrator Connection"));
    connection->setObjectName(QStringLiteral("mnuCalConnection"));

    connect(load, &QAction::triggered, this, [this] {
        // An unset hook turns the command into a no-op, here and in the other commands that use
        // hooks. The path goes on without a check, so a cancelled chooser passes its empty string
        // to loadFile.
        if (m_hooks.chooseCalibrationFile)
            m_calibrator.loadFile(m_hooks.chooseCalibrationFile());
    });
    connect(port, &QAction::triggered, this, [this] {
        if (m_hooks.chooseComPort)
            m_hooks.chooseComPort();
    });
    connect(plot, &QAction::triggered, this, [this] { m_calibrator.mnuPlot_Click(); });
    connect(m_lossMenu, &QAction::triggered, this, [this] { m_calibrator.mnuCableLoss_Click(); });
    connect(m_durationMenu, &QAction::triggered, this, [this] { m_calibrator.mnuStepDuration_Click(); });
    connect(point, &QAction::triggered, this, [this] { m_calibrator.mnuCalPoint_Click(); });
    connect(test, &QAction::triggered, this, [this] { m_calibrator.mnuTestMode_Click(); });
    connect(print, &QAction::triggered, this, [this] {
        if (m_hooks.printGraph)
            m_hooks.printGraph(*this);
    });
    connect(connection, &QAction::triggered, this, [this] {
        if (m_hooks.showConnection)
            m_hooks.showConnection();
    });
}

// The attenuator steps with their lamps and temperatures, the relays, the run and delay controls.
QVBoxLayout* FormCalibrator::buildStepColumn(QWidget* surface) {
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral(" Attenuation          Temperature"), surface));
    auto* steps = new QGridLayout;
    left->addLayout(steps);
    // Counts down so that step 15 stands in the top row and step 0 in the bottom one: step 12 goes
    // to row 3.
    for (int step = 15; step >= 0; --step) {
        const int row = 15 - step;
        auto* attenuation = new ActiveLabel(stepAttenuationLabel(step), surface);
        attenuation->setObjectName(QStringLiteral("LBLAtten%1").arg(step));
        auto* lamp = new QLabel(surface);
        lamp->setObjectName(QStringLiteral("LED%1").arg(step));
        lamp->setFixedSize(12, 12);
        auto* temperature = new ActiveLabel(surface);
        temperature->setObjectName(QStringLiteral("LBLTemp%1").arg(step));
        // Both labels of a row share one action, copied from the right-hand assignment. The step
        // is captured by value, so each row keeps its own number.
        attenuation->doubleClicked =
            temperature->doubleClicked = [this, step] { m_calibrator.SetAttenuatorToStep(step); };
        steps->addWidget(attenuation, row, 0);
        steps->addWidget(lamp, row, 1);
        steps->addWidget(temperature, row, 2);
        // The arrays are indexed by step, not by row. They have 17 places and only 0 to 15 are
        // filled; place 16 stays null, so loops over them must stop before it.
        m_lamps[static_cast<size_t>(step)] = lamp;
        m_temperatures[static_cast<size_t>(step)] = temperature;
    }
    left->addWidget(new QLabel(QStringLiteral(" CAL       ANT"), surface));
    auto* relays = new QHBoxLayout;
    m_cal = new QLabel(surface);
    m_cal->setObjectName(QStringLiteral("LEDCal"));
    m_ant = new QLabel(surface);
    m_ant->setObjectName(QStringLiteral("LEDAnt"));
    for (QLabel* square : {m_cal, m_ant}) {
        square->setFixedSize(14, 14);
        relays->addWidget(square);
    }
    relays->addStretch();
    left->addLayout(relays);
    auto* run = new QPushButton(QStringLiteral("Run Cal"), surface);
    run->setObjectName(QStringLiteral("cmdRunCal"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), surface);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    left->addWidget(run);
    left->addWidget(cancel);
    left->addWidget(new QLabel(QStringLiteral("Total Losses to the Antenna"), surface));
    auto* loss = new ActiveLabel(surface);
    loss->setObjectName(QStringLiteral("LBLLoss"));
    // The same handler as the Cable Loss menu entry, so both ways in behave alike.
    loss->clicked = [this] { m_calibrator.mnuCableLoss_Click(); };
    m_loss = loss;
    left->addWidget(m_loss);
    auto* firmware = new ActiveLabel(surface);
    firmware->setObjectName(QStringLiteral("LBLFirmware"));
    firmware->clicked = [this] { m_calibrator.GetFirmwareVersion(); };
    m_firmware = firmware;
    left->addWidget(m_firmware);
    m_runDelayed = new QCheckBox(QStringLiteral("Run calibration"), surface);
    m_runDelayed->setObjectName(QStringLiteral("chkRunDelayedCal"));
    left->addWidget(m_runDelayed);
    auto* delay = new QHBoxLayout;
    // This starting text is replaced by the view's delayBox in the constructor's first refresh.
    m_delay = new QLineEdit(QStringLiteral("10"), surface);
    m_delay->setObjectName(QStringLiteral("txtDelay"));
    m_delay->setMaximumWidth(60);
    delay->addWidget(m_delay);
    delay->addWidget(new QLabel(QStringLiteral("minutes after start."), surface));
    left->addLayout(delay);
    left->addStretch();

    connect(run, &QPushButton::clicked, this, [this] { m_calibrator.cmdRunCal_Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { m_calibrator.cmdCancel_Click(); });
    // Uses clicked rather than toggled because showView also sets this box; a change made by code
    // emits toggled but not clicked, so it does not come back as a command.
    connect(m_runDelayed, &QCheckBox::clicked, this,
            [this](bool on) { m_calibrator.chkRunDelayedCal_Click(on); });
    // textEdited fires for typing but not for setText, which keeps showView from feeding its own
    // text back to the calibrator.
    connect(m_delay, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_calibrator.txtDelay_Change(text); });
    return left;
}

// The calibration plot and the status lines.
QVBoxLayout* FormCalibrator::buildPlotColumn(QWidget* surface) {
    auto* right = new QVBoxLayout;
    // A missing resolution hook is replaced by a fixed 4095, since calling an empty std::function
    // would throw. The temperature function reads the label of step 15, the top row, at each
    // paint, so that label has to exist before the plot is first drawn.
    m_plot = new CalibrationPlot(
        m_calibrator, m_hooks.adcRes ? m_hooks.adcRes : std::function<int()>([] { return 4095; }),
        [this] { return m_temperatures[15]->text(); }, surface);
    right->addWidget(m_plot, 1);
    auto* erase = new QPushButton(QStringLiteral("Erase Plot"), surface);
    erase->setObjectName(QStringLiteral("cmdErasePlot"));
    right->addWidget(erase);
    m_status = new QLabel(surface);
    m_status->setObjectName(QStringLiteral("LBLCS"));
    m_comm = new QLabel(surface);
    m_comm->setObjectName(QStringLiteral("LBLComm"));
    right->addWidget(m_status);
    right->addWidget(m_comm);

    connect(erase, &QPushButton::clicked, this, [this] { m_calibrator.cmdErasePlot_Click(); });
    // The plot turns the pointer height into an ADC value itself, so the calibrator gets no
    // pixels.
    connect(m_plot, &CalibrationPlot::mouseMovedTo, this,
            [this](double y) { m_calibrator.plotMouseMove(y); });
    return right;
}

// Copies the calibrator's whole view into the widgets on each signal, so it needs no knowledge of
// what changed.
void FormCalibrator::showView() {
    const CalibratorPanelView& v = m_calibrator.view();
    // Index k is the step number in the view and in the member arrays alike; 16 is the number of
    // rows that buildStepColumn made.
    for (size_t k = 0; k < 16; ++k) {
        m_lamps[k]->setStyleSheet(lampStyle(v.steps[k], true));
        m_temperatures[k]->setText(v.temperatures[k]);
    }
    m_cal->setStyleSheet(lampStyle(v.cal, false));
    m_ant->setStyleSheet(lampStyle(v.ant, false));
    m_loss->setText(v.lossBox);
    m_lossMenu->setText(v.lossMenu);
    m_durationMenu->setText(v.durationMenu);
    m_firmware->setText(v.firmware);
    m_status->setText(v.LBLCS);
    m_comm->setText(v.comm);
    m_runDelayed->setChecked(v.runDelayed);
    // Each keystroke already reaches the calibrator, which may answer with a refresh in the middle
    // of typing. Replacing the text then would move the cursor, so the box is left alone while it
    // has the focus.
    if (!m_delay->hasFocus())
        m_delay->setText(v.delayBox);
}

// Listeners hear of the close while the window is still whole; WA_DeleteOnClose removes it after
// the event is accepted.
void FormCalibrator::closeEvent(QCloseEvent* event) {
    Q_EMIT closed();
    event->accept();
}

// Fills the boxes from the options but writes nothing back until OK, so Cancel leaves the options
// as they were. Both references must outlive the dialog.
FormCalConnection::FormCalConnection(state::ShellOptions& options, platform::SettingsStore& settings,
                                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_options(options),
      m_settings(settings) {
    setObjectName(QStringLiteral("FormCalConnection"));
    setWindowTitle(QStringLiteral("Calibrator Connection"));
    auto* grid = new QGridLayout(this);
    m_ip = new QLineEdit(options.CAL_IP, this);
    m_ip->setObjectName(QStringLiteral("txtIP"));
    m_port = new QLineEdit(QString::number(options.CAL_PORT), this);
    m_port->setObjectName(QStringLiteral("txtPort"));
    grid->addWidget(new QLabel(QStringLiteral("Calibrator IP"), this), 0, 0);
    grid->addWidget(m_ip, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Calibrator Port"), this), 1, 0);
    grid->addWidget(m_port, 1, 1);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    grid->addWidget(ok, 2, 0);
    grid->addWidget(cancel, 2, 1);
    connect(ok, &QPushButton::clicked, this, &FormCalConnection::ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Ties the dialog to the size its layout asks for, so the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Changes the options in memory first and stores them afterwards, so the saved address and port
// match those in use. The dialog closes even when the port was turned down.
void FormCalConnection::ok() {
    // The address is taken as typed, without a check of its form.
    m_options.CAL_IP = m_ip->text();
    // A port that does not fit 16 bits keeps the old one.
    if (const auto port = common::toInt16(common::roundHalfEven(common::val(m_port->text()))))
        m_options.CAL_PORT = *port;
    storeCalibratorAddress(m_settings, m_options);
    accept();
}

}  // namespace spectrograph::instruments
