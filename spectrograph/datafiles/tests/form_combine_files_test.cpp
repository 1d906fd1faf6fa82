/*
 * Opens the file-combining window on fake settings, prompts, clock and process launcher, then
 * works its boxes and buttons by object name. Stored settings are written before the window is
 * opened, because the tests expect them in the boxes straight away. Later changes are checked in
 * the same settings store, and the progress texts are checked label by label.
 */
#include "spectrograph/datafiles/ui/form_combine_files.h"

#include "platform/fakes/fake_processes.h"
#include "platform/fakes/manual_clock.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace spectrograph::datafiles;

namespace {

const QString kApp = QStringLiteral("Zidizedaduve");
const QString kSettings = QStringLiteral("Settings");

// The fakes are declared before the form because members are destroyed in reverse order: the form
// goes first, while the services it was given still exist.
struct Window {
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    platform::fakes::ManualClock clock;
    platform::fakes::RecordingProcessLauncher launcher;
    std::unique_ptr<FormCombineFiles> form;

    // Building the form here and not in a constructor leaves a test room to fill the settings
    // first.
    void open() {
        form = std::make_unique<FormCombineFiles>(CombineServices{
            settings, prompts, clock, launcher, QString(), {}, [](auto&&...) { return QStringList(); }});
        // Child widgets count as visible only in a shown window. Without this, the check for a
        // hidden split button would pass for the wrong reason.
        form->show();
    }
    template <typename W>
    W* child(const char* name) {
        // The result is null when the name or the widget type does not match, and callers use it
        // unchecked, so renaming a widget in the form means renaming it here.
        return form->findChild<W*>(QString::fromLatin1(name));
    }
};

TEST(FormCombineFiles, LoadsItsSettingsStoresThemAndKeepsTheSplitHidden) {
    Window w;
    w.settings.setValue(kApp, kSettings, QStringLiteral("MinDurationCombineFile"), QStringLiteral("25"));
    w.settings.setValue(kApp, kSettings, QStringLiteral("RenameCombinedFiles"), QStringLiteral("0"));
    w.open();
    EXPECT_EQ(w.form->windowTitle(), QStringLiteral("Combine SPS Files"));
    EXPECT_EQ(w.child<QLineEdit>("txtMinDuration")->text(), QStringLiteral("25"));
    EXPECT_FALSE(w.child<QCheckBox>("chkRename")->isChecked());
    EXPECT_EQ(w.child<QLineEdit>("txtExt")->text(), QStringLiteral("scc"));
    EXPECT_FALSE(w.child<QPushButton>("cmdSplit")->isVisible());
    for (const char* name :
         {"cmdAdd", "cmdCombine", "cmdAddDirectory", "cmdSaveLog", "cmdCancel", "cmdDeleteFiles"})
        EXPECT_TRUE(w.child<QPushButton>(name)->isVisible()) << name;

    // The new text is stored as soon as it changes, while the window is still open.
    w.child<QLineEdit>("txtMinDuration")->setText(QStringLiteral("7"));
    EXPECT_EQ(w.settings.value(kApp, kSettings, QStringLiteral("MinDurationCombineFile")),
              QStringLiteral("7"));

    // Escape asks a run to stop and leaves the window open; the cancel button closes it.
    QTest::keyClick(w.child<QLineEdit>("txtExt"), Qt::Key_Escape);
    EXPECT_TRUE(w.form->isVisible());
    EXPECT_TRUE(w.form->tool().cancelRequested());
    w.child<QCheckBox>("chkRename")->setChecked(true);
    w.child<QPushButton>("cmdCancel")->click();
    EXPECT_FALSE(w.form->isVisible());
    // The number is stored with a leading blank, whereas the test above loads a plain "0", so
    // whatever reads this setting has to accept both forms.
    EXPECT_EQ(w.settings.value(kApp, kSettings, QStringLiteral("RenameCombinedFiles")), QStringLiteral(" 1"));
}

// The tool's counters reach the labels of their own names, and only those.
TEST(FormCombineFiles, CountersShowInTheirOwnLabels) {
    Window w;
    w.open();
    using Setter = void (FormCombineFiles::*)(const QString&);
    const std::pair<Setter, const char*> counters[] = {{&FormCombineFiles::setStopText, "LBLStop"},
                                                       {&FormCombineFiles::setProcessTime, "LBLProcessTime"},
                                                       {&FormCombineFiles::setCreated, "LBLCreated"},
                                                       {&FormCombineFiles::setCombined, "LBLCombined"}};
    for (const auto& [set, name] : counters) {
        const QString text = QStringLiteral("text for ") + QString::fromLatin1(name);
        (w.form.get()->*set)(text);
        // Each text contains its label's name, so all four differ. Checking every label after
        // every setter catches one that writes to a wrong label or to a second one.
        for (const auto& [other, otherName] : counters) {
            const QString shown = w.child<QLabel>(otherName)->text();
            // Comparing the pointers is enough, since both come from the same table and are equal
            // only for the same entry.
            if (otherName == name)
                EXPECT_EQ(shown, text) << name;
            else
                EXPECT_NE(shown, text) << name << " shown in " << otherName;
        }
    }
}

}  // namespace
