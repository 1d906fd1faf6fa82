// Writes the eight background pictures of the CML / Io-phase plane ("pp-360.bmp" and its
// variants) into the folder given, from the planner's built-in probability table.
// The build runs it into the build tree's share folder; the install copies them from there.

#include "dorvane/engine/astro_routines.h"
#include "dorvane/engine/planner_state.h"
#include "dorvane/skyviews/cmio_plane.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // The labels need fonts, and fonts a GUI application; no screen is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    dorvane::engine::PlannerState state;
    dorvane::engine::AstroRoutines astro(state);
    if (!astro.LoadProbabilityTable()) {
        std::fprintf(stderr, "probability table not loaded\n");
        return 1;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    for (int options = 0; options < 8; ++options) {
        const bool shift45 = options & 4, legend = options & 2, zones = options & 1;
        const QString name = dorvane::skyviews::planePictureName(shift45, legend, zones);
        const QImage picture = dorvane::skyviews::drawPlanePicture(state.probability, shift45, legend, zones);
        if (!picture.save(folder + QLatin1Char('/') + name, "BMP")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            return 1;
        }
    }
    return 0;
}
