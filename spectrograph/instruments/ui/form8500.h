#pragma once

#include <QMainWindow>

class QLabel;
class QLineEdit;

namespace spectrograph::instruments {

class IcomReceiver;

// Form8500: the ICOM receiver's front panel as click areas (keypad, steps, modes, noise
// blanker, volume), the frequency box and the status line, with the Model and Com Port menus.
class Form8500 : public QMainWindow {
    Q_OBJECT
public:
    explicit Form8500(IcomReceiver& icom, QWidget* parent = nullptr);

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildFrequencyRow(QWidget* surface);
    void buildKeypad();
    void buildButtons();
    void buildReadOuts(QWidget* surface);
    void showView();
    QLabel* area(const QString& name, const QString& caption, const QString& tip, int x, int y, int w, int h);

    IcomReceiver& m_icom;
    QLineEdit* m_txtF;
    QLineEdit* m_txtVol;
};

}  // namespace spectrograph::instruments
