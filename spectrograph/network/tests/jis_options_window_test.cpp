// The JIS options window stores what the user ticked when OK is pressed, in the stored forms.
#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include "platform/fakes/memory_settings_store.h"
#include "spectrograph/network/ui/form_jis_options.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::network {
namespace {

// Drives the dialog through its child widgets, found by object name, and compares what a click on
// OK leaves in the options with what it leaves in the settings store. The options are filled
// before the window is built, because CML3 and LMST are never touched here and can only survive in
// the stored request if their boxes open ticked. Switches are stored as the words True and False.
TEST(JisOptionsWindow, OkStoresTheTickedRequestAndSwitches) {
    state::ShellOptions options;
    options.JISrequest = QStringLiteral("CML3    IOPHASE    LMST");
    options.ShowJISinBanner = true;
    options.AnnotateJISdata = false;
    platform::fakes::MemorySettingsStore settings;
    FormJISoptions window(options, settings);
    window.findChild<QCheckBox*>(QStringLiteral("chkBanner"))->setChecked(false);
    window.findChild<QCheckBox*>(QStringLiteral("chkAnnotate"))->setChecked(true);
    window.findChild<QCheckBox*>(QStringLiteral("chkIoPhase"))->setChecked(false);
    window.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();

    const auto stored = [&](const char* key) {
        return settings.value(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                              QString::fromLatin1(key));
    };
    EXPECT_EQ(stored("ShowJISinBanner"), QStringLiteral("False"));
    EXPECT_EQ(stored("AnnotateJISdata"), QStringLiteral("True"));
    const QString request = stored("JISrequest");
    // Compared with the option and not with a literal, so the spacing of the rewritten request is
    // left to the window.
    EXPECT_EQ(request, options.JISrequest);
    EXPECT_TRUE(request.contains(QLatin1String("CML3")));
    EXPECT_TRUE(request.contains(QLatin1String("LMST")));
    EXPECT_FALSE(request.contains(QLatin1String("IOPHASE")));
}

}  // namespace
}  // namespace spectrograph::network
