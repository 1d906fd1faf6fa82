/*
 * Connects a World's form, core and wiring through ChartWiring when a ChartRig is constructed,
 * handing it empty handlers for the annotation and link commands.
 */
#pragma once
// The chart menus and mouse wiring as main.cpp makes them, with no annotation or link commands.

#include "spectrograph/shell/ui/chart_wiring.h"
#include "spectrograph/tests/e2e_world.h"

namespace spectrograph::e2e {

struct ChartRig {
    struct : display::ChartAnnotationCommands {
        void mnuAnnotate_Click() override {}
        void mnuAnnotateRegion_Click() override {}
        void mnuSlope_Click() override {}
        QString selectionCompleted(const display::CompletedSelection&) override { return {}; }
    } annotations;
    struct : display::ChartLinkCommands {
        void mnuGetDorvaneCharts_Click() override {}
        void mnuSetHalvikUDSchannel_Click() override {}
    } links;
    // Declared after both handler members, so they exist before its constructor receives them and
    // are destroyed after it.
    shell::ChartWiring charts;
    // The same corrections object fills two of the owner slots.
    explicit ChartRig(World& w)
        : charts(w.form, w.core, w.wiring,
                 shell::ChartOwners{annotations, w.core.corrections(), w.core.corrections(), links,
                                    w.core.icom(), w.standIns.messenger}) {}
};

}  // namespace spectrograph::e2e
