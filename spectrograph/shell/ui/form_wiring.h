#pragma once
// Attaches the composed subsystems to FormMain: the two chart views, the display's control
// model mirrored into the window's controls, and the buttons, boxes and menus that act on the
// run, the data files, the colours and the operating mode.

#include <QHash>
#include <QObject>
#include <QString>

namespace spectrograph::display {
class ChartView;
}

namespace spectrograph::shell {

class FormMain;
class SpectrographCore;

class FormWiring : public QObject {
    Q_OBJECT
public:
    FormWiring(FormMain& form, SpectrographCore& core, QObject* parent = nullptr);

    display::ChartView* topChart() const { return m_top; }
    display::ChartView* bottomChart() const { return m_bottom; }
    // Repaints both charts at the next turn of the event loop.
    void repaintCharts();

private:
    struct Mirrored {
        QString caption;
        bool hasCaption = false;
        bool checked = false;
        bool visible = true;
        bool enabled = true;
        int value = 0;
    };
    void mirror(const QString& name);
    void connectButtons();
    void connectMenus();
    void connectBoxes();

    FormMain& m_form;
    SpectrographCore& m_core;
    display::ChartView* m_top = nullptr;
    display::ChartView* m_bottom = nullptr;
    QHash<QString, Mirrored> m_mirrored;
};

}  // namespace spectrograph::shell
