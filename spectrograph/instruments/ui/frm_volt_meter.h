#pragma once

#include <QWidget>

class QLabel;
class QTimer;

namespace spectrograph::instruments {

class Voltmeter;
struct VoltmeterView;

// frmVoltMeter ("VoltMeter"): on top of the others, meters A, B and A-B with the channel and
// frequency under meter A; only meter A in view for one receiver.
class FrmVoltMeter : public QWidget {
    Q_OBJECT
public:
    explicit FrmVoltMeter(Voltmeter& meter, QWidget* parent = nullptr);
    ~FrmVoltMeter() override;

Q_SIGNALS:
    // The window closed (close box or timer).
    void closed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fitWidth();
    void showMetersInWidth();
    // The view's texts in the labels LBLVolts0-2, LBLch0 and LBLVoltFreq0.
    void showView(const VoltmeterView& view);
    QLabel* labelFor(const QString& name, int index) const;

    Voltmeter& m_meter;
    QTimer* m_timer;
    bool m_fitting = false;
};

}  // namespace spectrograph::instruments
