/*
 * Drives the export, export-options and header-edit dialogs the way a user does: widgets are found
 * by object name, set or clicked, and the outcome is read from the dialog's result and the values
 * it returns. File dialogs and message boxes are answered by scripted prompts, so each expected
 * answer is queued before the action that raises it. The header form works on a HeaderEditor that
 * is opened first, and the edited times reach the work header through the OK button.
 */
#include "common/date_value.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "spectrograph/datafiles/ui/form_edit_header.h"
#include "spectrograph/datafiles/ui/form_export_options.h"
#include "spectrograph/datafiles/ui/form_export_to_halvik.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace spectrograph;
using namespace spectrograph::datafiles;

namespace {

TEST(FormExportToHalvik, RowsGiveChannelsOfEitherReceiver) {
    platform::fakes::ScriptedPrompts prompts;
    HvdSource source;
    source.numChannels = 200;
    source.lowFHz = 20e6;
    source.hiFHz = 30e6;
    source.dual = true;
    ExportChoice last;
    last.channels[0] = ExportChannel{1, 100, false};
    FormExportToHalvik form(last, QStringLiteral("/tmp/x.hvd"), source, prompts);
    auto* row0 = form.findChild<QComboBox*>(QStringLiteral("ComboF_0"));
    ASSERT_NE(row0, nullptr);
    // There are 200 channels plus one extra entry at index 200, which stands for no single
    // frequency.
    EXPECT_EQ(row0->count(), 201);
    EXPECT_EQ(row0->itemText(0), QStringLiteral("20.000"));
    // Channels are labelled in MHz from lowFHz to hiFHz inclusive, so the last of the 200
    // channels, index 199, sits exactly on 30e6 Hz.
    EXPECT_EQ(row0->itemText(199), QStringLiteral("30.000"));
    EXPECT_EQ(row0->currentIndex(), 100);  // the last export's first series

    // Index 2 means three series, so rows 0 to 2 show and row 3 hides. The form itself is never
    // shown here, which is why visibility is asked relative to the form; isVisible() would be
    // false for every row.
    form.findChild<QComboBox*>(QStringLiteral("ComboNumCH"))->setCurrentIndex(2);
    form.SetCHNumber();
    EXPECT_TRUE(form.findChild<QComboBox*>(QStringLiteral("ComboF_2"))->isVisibleTo(&form));
    EXPECT_FALSE(form.findChild<QComboBox*>(QStringLiteral("ComboF_3"))->isVisibleTo(&form));
    row0->setCurrentIndex(0);
    form.findChild<QCheckBox*>(QStringLiteral("chkUseRadio2_0"))->setChecked(true);
    // The extra entry comes back as channel 0 with the third member set, not as channel 200, so
    // code that uses the channel number has to look at that flag first.
    form.findChild<QComboBox*>(QStringLiteral("ComboF_1"))->setCurrentIndex(200);
    form.findChild<QCheckBox*>(QStringLiteral("chkUseRadio2_1"))->setChecked(true);
    form.findChild<QComboBox*>(QStringLiteral("ComboF_2"))->setCurrentIndex(40);
    // The chosen name has no extension; the form is expected to add .hvd before it stores the
    // path.
    prompts.expectSaveFile(QStringLiteral("/tmp/chosen"));
    form.cmdExport_Click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    const ExportChoice& c = form.choice();
    EXPECT_EQ(c.count, 3);
    EXPECT_EQ(c.channels[0], (ExportChannel{2, 0, false}));  // receiver 2's channel 0 stays receiver 2's
    EXPECT_EQ(c.channels[1], (ExportChannel{2, 0, true}));
    EXPECT_EQ(c.channels[2], (ExportChannel{1, 40, false}));
    EXPECT_EQ(c.path, QStringLiteral("/tmp/chosen.hvd"));
}

TEST(FormExportToHalvik, CancelledFileDialogKeepsTheWindowOpen) {
    platform::fakes::ScriptedPrompts prompts;
    HvdSource source;
    source.numChannels = 10;
    FormExportToHalvik form(ExportChoice{}, QStringLiteral("/tmp/x.hvd"), source, prompts);
    prompts.expectSaveFile(QString());
    form.cmdExport_Click();
    EXPECT_NE(form.result(), QDialog::Accepted);
}

TEST(FormExportOptions, ShowsAndReturnsTheOptions) {
    ExportOptions o;
    o.ExpDelimiter = QStringLiteral("tab");
    o.ExpOrder = 1;
    o.ExpDateFormat = 3;
    o.ExpOffset = 250;
    FormExportOptions form(o);
    EXPECT_TRUE(form.findChild<QRadioButton*>(QStringLiteral("OptOrder_1"))->isChecked());
    EXPECT_FALSE(form.findChild<QLineEdit*>(QStringLiteral("txtCustomDate"))->isEnabled());
    EXPECT_EQ(form.options(), o);
    // The options are read back from the widgets: index 2 of the list becomes the word "space",
    // and the offset text is parsed as a signed fraction.
    form.findChild<QComboBox*>(QStringLiteral("cmbDelimiter"))->setCurrentIndex(2);
    form.findChild<QLineEdit*>(QStringLiteral("txtOffset"))->setText(QStringLiteral("-1.5"));
    EXPECT_EQ(form.options().ExpDelimiter, QStringLiteral("space"));
    EXPECT_EQ(form.options().ExpOffset, -1.5);
}

TEST(FormEditHeader, EnterInTheRateBoxSetsTheFinishAndPressesNoButton) {
    QTemporaryDir dir;
    // An empty antenna list is enough. Without the file, opening the editor would raise a further
    // message about making the list, and only one message is queued below.
    QFile list(dir.filePath(QStringLiteral("antennas.txt")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.close();
    state::RunState run;
    state::CurrentData data;
    state::SaveState save;
    std::array<QString, 2> banners;
    state::ShellState shell;
    shell.SupportDir = dir.path();
    shell.AntennaListPath = dir.filePath(QStringLiteral("antennas.txt"));
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    // Dates count in days, so adding 0.5 gives noon and one second is 1/86400.
    const double start = common::dateSerial(2026, 3, 15) + 0.5;
    data.WorkHeader.StartObTime = start;
    HeaderEditor editor(HeaderEditTargets{run, data, save, banners}, settings, prompts, shell);
    prompts.expectMessage(platform::MsgResult::Ok);  // the end time is unknown
    editor.open(HeaderEditMode::Recovery, false, QStringLiteral("260315120000.spt"), 120);
    FormEditHeader form(editor, QString());
    form.show();
    auto* steps = form.findChild<QLineEdit*>(QStringLiteral("txtSteps"));
    EXPECT_FALSE(steps->isEnabled());
    form.findChild<QPushButton*>(QStringLiteral("cmdEdit"))->click();
    EXPECT_TRUE(steps->isEnabled());
    auto* rate = form.findChild<QLineEdit*>(QStringLiteral("txtRate"));
    rate->setFocus();
    QTest::keyClicks(rate, QStringLiteral("2"));
    // 120 sweeps at 2 per second last 60 seconds, so the finish becomes 12:01:00 and its minute
    // box reads 01. Return must not also press a default button, which would close the form before
    // the user is done.
    QTest::keyClick(rate, Qt::Key_Return);
    EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("txtMin_1"))->text(), QStringLiteral("01"));
    EXPECT_TRUE(form.isVisible());
    form.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_NEAR(data.WorkHeader.EndObTime, start + 60.0 / 86400, 1e-9);
}

}  // namespace
