/*
 * Shows a Voltmeter's readings in a small window that stays on top, and drives the meter with a
 * timer. Text arrives through the view callback set in the constructor and is put into labels
 * found by object name. The meter also dictates the window's width, which decides which of the
 * three frames are visible. Closing, by the user or by the timer, tells the meter first and then
 * emits closed().
 */
#include "spectrograph/instruments/ui/frm_volt_meter.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>

#include "spectrograph/instruments/voltmeter.h"

namespace spectrograph::instruments {

namespace {
constexpr int kHeight = 189;
constexpr int kFrameWidth = 164;
constexpr int kFrameStep = 192;  // meter B starts where a single meter's window ends

// The object name is name plus index, such as LBLVolts2; labelFor looks labels up by it, so both
// must build it alike.
QLabel* makeLabel(QWidget* parent, const QString& name, int index, const QString& style, double points,
                  bool bold) {
    auto* label = new QLabel(parent);
    label->setObjectName(name + QString::number(index));
    label->setProperty("index", index);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(style);
    QFont font = label->font();
    font.setPointSizeF(points);
    font.setBold(bold);
    label->setFont(font);
    return label;
}
}  // namespace

FrmVoltMeter::FrmVoltMeter(Voltmeter& meter, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_meter(meter) {
    setObjectName(QStringLiteral("frmVoltMeter"));
    setWindowTitle(QStringLiteral("VoltMeter"));
    setAttribute(Qt::WA_DeleteOnClose);
    const QString volts = QStringLiteral("QLabel { color: yellow; background: #404040; }");
    const QString info = QStringLiteral("QLabel { color: #C0C0C0; background: black; }");
    const QStringList captions{QStringLiteral("Volt Meter A"), QStringLiteral("Volt Meter B"),
                               QStringLiteral("Volt Meter A-B")};
    for (int i = 0; i < 3; ++i) {
        auto* frame = new QGroupBox(captions[i], this);
        frame->setObjectName(QStringLiteral("FrameDVM") + QString::number(i));
        frame->setGeometry(8 + i * kFrameStep, 4, kFrameWidth, 70);
        QLabel* reading = makeLabel(frame, QStringLiteral("LBLVolts"), i, volts, 13.5, false);
        reading->setGeometry(8, 22, kFrameWidth - 16, 38);
    }
    makeLabel(this, QStringLiteral("LBLch"), 0, info, 12, true)->setGeometry(8, 80, kFrameStep - 16, 30);
    makeLabel(this, QStringLiteral("LBLVoltFreq"), 0, info, 12, true)
        ->setGeometry(8, 116, kFrameStep - 16, 30);
    // The labels must exist by now, as showView uses what labelFor finds without a null check.
    showView(m_meter.view());
    m_meter.setViewChanged([this](const VoltmeterView& view) { showView(view); });

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_meter.Timer1_Timer())
            close();
    });
    m_timer->start(Voltmeter::kTickMs);
    resize(m_meter.width(), kHeight);
    // A window not yet shown gets its resize event only when shown, so the frames are set here
    // directly.
    showMetersInWidth();
}

// A meter the window's width leaves out (B and A-B of one receiver) is not shown at all.
void FrmVoltMeter::showMetersInWidth() {
    // Frames start at x = 8, 200 and 392 and are 164 wide, so right() gives 171, 363 and 555. A
    // width of 192 thus shows only the first.
    for (int i = 0; i < 3; ++i)
        if (auto* frame = findChild<QGroupBox*>(QStringLiteral("FrameDVM") + QString::number(i)))
            frame->setVisible(frame->geometry().right() < m_meter.width());
}

// The callback captures this window, so it is removed here; the meter must still exist at that
// point.
FrmVoltMeter::~FrmVoltMeter() {
    m_meter.setViewChanged({});
}

void FrmVoltMeter::showView(const VoltmeterView& view) {
    for (int i = 0; i < 3; ++i)
        labelFor(QStringLiteral("LBLVolts"), i)->setText(view.volts[static_cast<size_t>(i)]);
    labelFor(QStringLiteral("LBLch"), 0)->setText(view.channel);
    labelFor(QStringLiteral("LBLVoltFreq"), 0)->setText(view.frequency);
}

// The search covers nested children, which the LBLVolts labels need because they sit inside the
// frames.
QLabel* FrmVoltMeter::labelFor(const QString& name, int index) const {
    return findChild<QLabel*>(name + QString::number(index));
}

// Undoes a change of width but keeps the height: with a meter width of 192, dragging to 300 goes
// back to 192. resize() leads back here through resizeEvent, and m_fitting ends that inner call. A
// minimized window is left alone until changeEvent reports its restoring.
void FrmVoltMeter::fitWidth() {
    if (m_fitting || isMinimized())
        return;
    m_fitting = true;
    if (width() != m_meter.width())
        resize(m_meter.width(), height());
    showMetersInWidth();
    m_fitting = false;
}

void FrmVoltMeter::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitWidth();
}

void FrmVoltMeter::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        fitWidth();
}

// The meter is told before the signal goes out, so receivers of closed() run after the meter has
// handled the closing.
void FrmVoltMeter::closeEvent(QCloseEvent* event) {
    m_meter.closed();
    Q_EMIT closed();
    event->accept();
}

}  // namespace spectrograph::instruments
