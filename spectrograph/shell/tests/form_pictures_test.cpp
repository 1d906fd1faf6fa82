#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSet>

#include "spectrograph/datafiles/datafile_services.h"
#include "spectrograph/datafiles/tests/test_host.h"
#include "spectrograph/display/chart_canvas.h"
#include "spectrograph/display/colour_controls.h"
#include "spectrograph/display/ui/image_view.h"
#include "spectrograph/shell/tests/form_window.h"

namespace spectrograph::shell::testing {
namespace {

QSet<QRgb> coloursOf(const QImage& image) {
    QSet<QRgb> out;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            out.insert(rgb.pixel(x, y) | 0xFF000000u);
    return out;
}

TEST(FormPictures, PicturesTakeTheirPlacesAndFrequencyScalesShowTheirLabels) {
    Window w;
    w.setUp(200, QStringLiteral("45"), QStringLiteral("870"));
    w.form.show();
    for (const char* name : {"PicVscale1", "PicVscale", "PicTic", "PicTic2", "PicColorScale"}) {
        const QString n = QString::fromLatin1(name);
        auto* view = w.form.findChild<QWidget*>(n);
        ASSERT_NE(view, nullptr) << name;
        EXPECT_EQ(view, w.wiring.picture(n)) << name;
        EXPECT_FALSE(view->geometry().isEmpty()) << name;
    }
    for (const char* name : {"PicVscale1", "PicVscale"}) {
        const QSet<QRgb> colours = coloursOf(w.shown(QString::fromLatin1(name)));
        EXPECT_GT(colours.size(), 1) << name;
        EXPECT_TRUE(colours.contains(display::kChartBackground)) << name;
    }
    // Scales sit right of their charts.
    EXPECT_EQ(w.form.findChild<QWidget*>(QStringLiteral("PicVscale1"))->x(),
              w.form.findChild<QWidget*>(QStringLiteral("picShowTop"))->geometry().right() + 1);
}

TEST(FormPictures, ColourScaleShowsTheLoadedTable) {
    Window w;
    w.setUp(200, QStringLiteral("45"), QStringLiteral("870"));
    w.form.show();
    // Red, green and blue (red in the lowest byte), then the black end entry.
    const QString path = w.dir.filePath(QStringLiteral("rgb.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("255\r\n65280\r\n16711680\r\n");
    file.close();
    QString chosen = path;
    w.core.colours().LoadColorFile(chosen);
    ASSERT_FALSE(w.core.colours().PicColorScale().isNull());
    ASSERT_TRUE(w.form.findChild<QWidget*>(QStringLiteral("PicColorScale"))->isVisible());

    const QSet<QRgb> shown = coloursOf(w.shown(QStringLiteral("PicColorScale")));
    const QSet<QRgb> table = coloursOf(w.core.colours().PicColorScale());
    EXPECT_EQ(shown, table);
    EXPECT_TRUE(shown.contains(qRgb(255, 0, 0)));
    for (QRgb c : shown)
        EXPECT_TRUE(
            QSet<QRgb>({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(0, 0, 0)}).contains(c))
            << std::hex << c;
}

TEST(FormPictures, SecondColourPanelFollowsTheReceiversAtTheNextSetUp) {
    struct Case {
        const char* what;
        int rcvr;
        bool dualFile;
        bool networkDual;
        bool two;
    };
    const Case cases[] = {
        {"one receiver", 0, false, false, false},    {"receiver kind 5", 5, false, false, true},
        {"receiver kind 8", 8, false, false, true},  {"dual data file", 0, true, false, true},
        {"dual network feed", 7, false, true, true},
    };
    for (const Case& c : cases) {
        Window w;
        w.form.show();
        w.setUp(200, QStringLiteral("45"), QStringLiteral("870"));
        auto* second = w.form.findChild<QWidget*>(QStringLiteral("FrameColorControls2"));
        EXPECT_FALSE(second->isVisible()) << c.what;
        w.run.RCVR = c.rcvr;
        w.run.DualSpecFile = c.dualFile;
        w.run.NetworkRcvrIsDual = c.networkDual;
        w.setUp(100, QStringLiteral("45"), QStringLiteral("870"));
        EXPECT_EQ(second->isVisible(), c.two) << c.what;
    }
}

// A file of one receiver loaded after a file of two puts the second receiver's panel away.
TEST(FormPictures, SecondColourPanelFollowsEachLoadedFile) {
    namespace files = datafiles::testing;
    Window w;
    w.form.show();
    w.setUp(200, QStringLiteral("45"), QStringLiteral("870"));
    auto* second = w.form.findChild<QWidget*>(QStringLiteral("FrameColorControls2"));
    struct Case {
        const char* name;
        bool dual;
        int rcvr;
    };
    for (const Case c : {Case{"dual.sps", true, 8}, Case{"single.sps", false, 6}, Case{"dual2.sps", true, 5},
                         Case{"single2.sps", false, 1}}) {
        SCOPED_TRACE(c.name);
        const QString path = w.dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(
            files::writeFile(path, files::spsBytes(50, 20, files::notesFor("", c.dual, c.rcvr), c.dual)));
        w.core.datafileServices().LoadData(path);
        ASSERT_EQ(w.core.spsFile().LoadedFileName(), path);
        QCoreApplication::processEvents();
        EXPECT_EQ(second->isVisible(), c.dual);
    }
}

}  // namespace
}  // namespace spectrograph::shell::testing
