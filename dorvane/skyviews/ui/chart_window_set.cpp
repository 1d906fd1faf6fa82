/*
 * Splits the charts into two kinds: the sky map, the plane and the alt-az chart stay open side by
 * side, while the rise-set and declination dialogs run modally and are destroyed when they return.
 * For the first kind, show() looks up the existing window, creates one if there is none, and
 * brings it to the front. The QPointer members turn null when a window is deleted, so the next
 * request builds a fresh one. The parent is passed on at construction, so setOwner() affects only
 * windows made after it.
 */
#include "dorvane/skyviews/ui/chart_window_set.h"

#include "dorvane/skyviews/ui/chart_window.h"

#include <memory>
#include "dorvane/skyviews/ui/form_altaz.h"
#include "dorvane/skyviews/ui/form_cmio_plane.h"
#include "dorvane/skyviews/ui/form_de.h"
#include "dorvane/skyviews/ui/form_rise_set.h"
#include "dorvane/skyviews/ui/form_sky_map.h"

namespace dorvane::skyviews::ui {

ChartWindowSet::ChartWindowSet(ChartServices services) : m_services(std::move(services)) {}

ChartWindowSet::~ChartWindowSet() = default;

bool ChartWindowSet::available(Chart chart) const {
    switch (chart) {
        case Chart::SkyMap:
        case Chart::CMIoPlane:
        case Chart::AltAz:
        case Chart::YearlyVisibility:
        case Chart::EarthDeclination:
            return true;
        default:
            return false;
    }
}

ChartWindow* ChartWindowSet::window(Chart chart) const {
    switch (chart) {
        case Chart::SkyMap:
            return m_skyMap;
        case Chart::CMIoPlane:
            return m_cmio;
        case Chart::AltAz:
            return m_altAz;
        default:
            return nullptr;
    }
}

ChartWindow* ChartWindowSet::create(Chart chart) {
    switch (chart) {
        case Chart::SkyMap: {
            // The map receives runModal here, at creation, so a runner set on this object later
            // reaches only maps made after that.
            auto* map = new FormSkyMap(m_services, m_owner);
            map->runModal = runModal;
            return m_skyMap = map;
        }
        case Chart::CMIoPlane:
            return m_cmio = new FormCMIoPlane(m_services, m_owner);
        case Chart::AltAz:
            return m_altAz = new FormAltAz(m_services, m_owner);
        default:
            return nullptr;
    }
}

ChartWindow* ChartWindowSet::show(Chart chart) {
    ChartWindow* w = window(chart);
    if (!w) {
        w = create(chart);
        if (!w)
            return nullptr;
        // The window is also the connection's context, so the connection ends with it. The
        // listener hears true when a window is made, not when an open one is merely raised.
        QObject::connect(w, &ChartWindow::closed, w, [this, chart] {
            if (m_listener)
                m_listener(chart, false);
        });
        if (m_listener)
            m_listener(chart, true);
    }
    w->show();
    w->raise();
    return w;
}

void ChartWindowSet::open(Chart chart) {
    if (chart == Chart::YearlyVisibility || chart == Chart::EarthDeclination) {
        // Modal: one at a time, and never inside itself.
        if (m_modalOpen)
            return;
        // The dialog runs its own event loop, from which open() can be called again; the flag
        // stays up until that loop has returned.
        m_modalOpen = true;
        std::unique_ptr<QDialog> dialog;
        if (chart == Chart::YearlyVisibility)
            dialog = std::make_unique<FormRiseSet>(m_services, m_owner);
        else
            dialog = std::make_unique<FormDe>(m_services, m_owner);
        if (runModal)
            runModal(*dialog);
        else
            dialog->exec();
        m_modalOpen = false;
        return;
    }
    if (available(chart))
        show(chart);
}

void ChartWindowSet::RefreshOpenDisplays(bool showMissing) {
    for (Chart chart : {Chart::AltAz, Chart::CMIoPlane, Chart::SkyMap}) {
        if (ChartWindow* w = window(chart)) {
            w->refresh();
        } else if (showMissing && available(chart)) {
            if (ChartWindow* opened = show(chart))
                opened->refresh();
        }
    }
}

void ChartWindowSet::closeAll() {
    for (Chart chart : {Chart::SkyMap, Chart::CMIoPlane, Chart::AltAz}) {
        if (ChartWindow* w = window(chart))
            w->close();
    }
}

}  // namespace dorvane::skyviews::ui
