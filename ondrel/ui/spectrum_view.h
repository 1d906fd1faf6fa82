#pragma once
// picSpectrum: the last averaged spectrum as one vertical line per bin.

#include <QWidget>

#include <vector>

#include "ondrel/bridge.h"

namespace ondrel::ui {

class SpectrumView : public QWidget {
    Q_OBJECT
public:
    explicit SpectrumView(QWidget* parent = nullptr);

    void setScale(const DisplayScale& scale);
    // Clears the display and, when heights are given, draws them.
    void showSpectrum(const std::vector<double>& heights);
    const std::vector<double>& heights() const { return m_heights; }

Q_SIGNALS:
    // The pointer's x in display units (0 at the left, the bin count at the right).
    void pointerAt(double x);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    DisplayScale m_scale;
    std::vector<double> m_heights;
};

}  // namespace ondrel::ui
