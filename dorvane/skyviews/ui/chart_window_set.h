#pragma once
// The planner's chart windows: opens each one, keeps the open ones, and redraws them for the
// program time in the order alt-az chart, CML / Io-phase plane, sky map.

#include "dorvane/skyviews/chart_services.h"
#include "dorvane/skyviews/chart_windows.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <functional>

class QWidget;

namespace dorvane::skyviews::ui {

class ChartWindow;

class ChartWindowSet : public ChartWindows {
public:
    explicit ChartWindowSet(ChartServices services);
    // The main window, parent of the chart windows.
    void setOwner(QWidget* owner) { m_owner = owner; }
    ~ChartWindowSet() override;

    bool available(Chart chart) const override;
    void open(Chart chart) override;
    void RefreshOpenDisplays(bool show) override;
    void closeAll() override;
    void setOpenListener(OpenListener listener) override { m_listener = std::move(listener); }

    // The open window of a chart that stays open, or null.
    ChartWindow* window(Chart chart) const;
    // Modal charts are run through this, so tests can drive them.
    std::function<int(QDialog&)> runModal;

private:
    ChartWindow* show(Chart chart);
    ChartWindow* create(Chart chart);

    ChartServices m_services;
    QWidget* m_owner = nullptr;
    OpenListener m_listener;
    QPointer<ChartWindow> m_skyMap, m_cmio, m_altAz;
    bool m_modalOpen = false;
};

}  // namespace dorvane::skyviews::ui
