/*
 * Checks the RTLW settings at two levels: RtlwConfig alone, and the FormRTLW dialog on top of it,
 * worked through its child widgets by object name. Values go from the settings store into the
 * config and the form's controls, and Update takes them back to Ravelin.ini and to the store. The
 * file comes first: if it cannot be written, the store must stay as it was. Where the config is
 * used alone, the tests call load() before anything else.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

#include "platform/fakes/memory_settings_store.h"
#include "spectrograph/instruments/rtlw_config.h"
#include "spectrograph/instruments/ui/form_rtlw.h"

namespace spectrograph::instruments {
namespace {

const QString kApp = QStringLiteral("Zidizedaduve");

// Gives an empty string for a key that was never stored, which the failed update below relies on.
QString setting(const platform::SettingsStore& s, const char* key) {
    return s.value(kApp, QStringLiteral("Settings"), QString::fromLatin1(key), QString());
}

// The list position and the text of the gain take separate ways: the text " 28.0 " goes to the
// file as 28.0, while the position 15 goes to the store. The second update shows parsing that
// stops at the first character that is not part of a number.
TEST(RtlwConfig, UpdateWritesTheFileWholeWithParsedNumbers) {
    QTemporaryDir dir;
    QFile old(dir.filePath(QStringLiteral("Ravelin.ini")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(4000, 'x'));  // a longer file is replaced, not overwritten in place
    old.close();
    platform::fakes::MemorySettingsStore settings;
    RtlwConfig config(settings);
    config.load();
    RtlwControls c;
    c.gainText = QStringLiteral(" 28.0 ");
    c.gainPosition = 15;
    c.lowFText = QStringLiteral(" 45.5");
    c.postFftGainText = QStringLiteral("12.5");
    c.widthOption = 1;
    c.tunerOption = 1;
    c.channelsOption = 1;
    c.detectOption = 0;
    c.spikeRemoval = true;
    ASSERT_TRUE(config.Update(c, dir.path()));
    QFile written(dir.filePath(QStringLiteral("Ravelin.ini")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Compared as raw bytes, so the "\r\n" endings, the order of the lines and the empty line at
    // the end are part of the format.
    EXPECT_EQ(written.readAll(),
              QByteArray("#RTL Ravelin FSG Server Config File.\r\n"
                         "#DON'T MODIFY LAYOUT!!! Change only values.\r\n"
                         "#Gain of RTL Dongle (eg: 28.0)\r\n"
                         "28.0\r\n"
                         "#Scan Lower Frequency in MHz (eg: 20.5)\r\n"
                         "45.5\r\n"
                         "#Scan Bandwidth Mode (0 is Narrow, 1 is Medium and 2 for Wide)\r\n"
                         "1\r\n"
                         "#Rudimentary Spike Filter (0 is OFF, 1 is ON)\r\n"
                         "1\r\n"
                         "#Output Mode (0 is Power, 1 is Voltage)\r\n"
                         "0\r\n"
                         "#Channels Number (0 for 240; 1 for 480)\r\n"
                         "1\r\n"
                         "#Post FFT applied gain (eg: 500)\r\n"
                         "12.5\r\n"
                         "\r\n"));
    // Numbers from zero up are stored with a leading space, while -1 below has none.
    EXPECT_EQ(setting(settings, "RTLW_Gain"), QStringLiteral(" 15"));
    EXPECT_EQ(setting(settings, "RTLWlowerFreq"), QStringLiteral(" 45.5"));
    EXPECT_EQ(setting(settings, "RTLWpostFFTgain"), QStringLiteral(" 12.5"));

    // Typed text goes to the file only as its leading number.
    c.gainText = QStringLiteral("30,5 dB");
    // -1 stands for text that is not an entry of the gain list; it is stored as it is.
    c.gainPosition = -1;
    c.lowFText = QStringLiteral("20abc");
    ASSERT_TRUE(config.Update(c, dir.path()));
    QFile again(dir.filePath(QStringLiteral("Ravelin.ini")));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // Splitting at "\n" leaves the "\r" on each line. Two header lines come first, then captions
    // and values take turns, which puts the gain at index 3 and the lower frequency at 5.
    const QList<QByteArray> lines = again.readAll().split('\n');
    EXPECT_EQ(lines[3], QByteArray("30\r"));
    EXPECT_EQ(lines[5], QByteArray("20\r"));
    EXPECT_EQ(setting(settings, "RTLW_Gain"), QStringLiteral("-1"));
}

TEST(RtlwConfig, AFileThatCannotBeWrittenStoresNoSettings) {
    platform::fakes::MemorySettingsStore settings;
    RtlwConfig config(settings);
    config.load();
    RtlwControls c;
    c.gainText = QStringLiteral("28.0");
    c.lowFText = QStringLiteral("50");
    c.postFftGainText = QStringLiteral("500");
    // The folder does not exist, so the file cannot be created there. The result has to be false
    // and carry a text for the user.
    const common::Status result =
        config.Update(c, QDir::tempPath() + QStringLiteral("/no-such-folder-rtlw/x"));
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.errorText().isEmpty());
    EXPECT_TRUE(setting(settings, "RTLWlowerFreq").isEmpty());
}

TEST(RtlwConfig, GainListPositionsAndHighestFrequency) {
    platform::fakes::MemorySettingsStore settings;
    RtlwConfig config(settings);
    config.load();
    // 14 is the position held when the store is empty.
    EXPECT_EQ(config.gainPositionFor(1), 14);
    EXPECT_EQ(RtlwConfig::gainList(1)[14], QStringLiteral("25.4"));
    EXPECT_EQ(config.gainPositionFor(0), 13);  // E4000 has 14 entries: the last
    // gainPositionFor changes the state: position 14 does not fit tuner 0's entries 0 to 13, so 13
    // is returned and also kept. Going back to tuner 1 therefore gives entry 13, 22.9, and not the
    // earlier 25.4.
    EXPECT_EQ(config.RTLW_Gain, 13);
    EXPECT_EQ(RtlwConfig::gainList(1)[config.gainPositionFor(1)], QStringLiteral("22.9"));
    config.RTLW_Gain = -1;
    EXPECT_EQ(config.gainPositionFor(1), 28);
    // A tuner number without a gain list gives -1.
    EXPECT_EQ(config.gainPositionFor(7), -1);
    // Width option 0 adds 7.68 MHz to the 20; with no option chosen, -1, nothing is added.
    EXPECT_EQ(RtlwConfig::highestFreqCaption(QStringLiteral("20"), 0),
              QStringLiteral("Highest Freq   27.68MHz"));
    EXPECT_EQ(RtlwConfig::highestFreqCaption(QStringLiteral("20"), -1),
              QStringLiteral("Highest Freq   20MHz"));
}

// Opens on an empty store, so position 14 of tuner 1 shows 25.4. The switch to tuner 0 refills the
// box and moves to its last entry, 42.0.
TEST(FormRTLW, OpensWithTheDefaultsAndTunerSwitchRebuildsTheGains) {
    platform::fakes::MemorySettingsStore settings;
    RtlwConfig config(settings);
    QTemporaryDir dir;
    // The callback receives the form's messages; here any message makes the test fail.
    FormRTLW form(config, dir.path(), [](const QString& text) { ADD_FAILURE() << text.toStdString(); });
    auto* gain = form.findChild<QComboBox*>(QStringLiteral("comboRTLWgain"));
    EXPECT_EQ(gain->currentText(), QStringLiteral("25.4"));
    EXPECT_TRUE(form.findChild<QRadioButton*>(QStringLiteral("optRTLWtunerType1"))->isChecked());
    EXPECT_TRUE(form.findChild<QRadioButton*>(QStringLiteral("optRTLWwidth0"))->isChecked());
    EXPECT_TRUE(form.findChild<QRadioButton*>(QStringLiteral("optRTLWdetect1"))->isChecked());
    EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("txtRTLWlowF"))->text(), QStringLiteral(" 100"));
    form.findChild<QRadioButton*>(QStringLiteral("optRTLWtunerType0"))->click();
    EXPECT_EQ(gain->currentText(), QStringLiteral("42.0"));
    // Called directly instead of through a button. It has to close the dialog as accepted and
    // leave both the setting and the file behind.
    form.cmdUpdate_Click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(setting(settings, "RTLW_Tuner"), QStringLiteral(" 0"));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Ravelin.ini"))));
}

// The label shows the lowest frequency plus the chosen width, from the moment the panel opens and
// after every change of either.
TEST(FormRTLW, HighestFrequencyFollowsTheLowestAndTheWidth) {
    // One change made to the open form. The steps of a case build on each other, so a width chosen
    // in one still holds in the next.
    struct Step {
        const char* what;
        const char* widthOption;  // clicked first, nullptr: none
        const char* lowF;         // typed then, nullptr: none
        const char* caption;
    };
    // The three widths are 7.68, 15.36 and 30.72 MHz. In the first case 45.5 typed at the middle
    // width gives 60.86, the widest then gives 76.22 and the narrow one 53.18. A nullptr leaves
    // the setting out of the store, so the default is used.
    const struct Case {
        const char* storedWidth;
        const char* storedLowF;
        const char* opened;
        std::vector<Step> steps;
    } cases[] = {
        {nullptr,
         nullptr,
         "Highest Freq   107.68MHz",  // the defaults: 100 MHz, 7.68 MHz wide
         {{"wider", "optRTLWwidth1", nullptr, "Highest Freq   115.36MHz"},
          {"lower", nullptr, "45.5", "Highest Freq   60.86MHz"},
          {"widest", "optRTLWwidth2", nullptr, "Highest Freq   76.22MHz"},
          {"narrow again", "optRTLWwidth0", nullptr, "Highest Freq   53.18MHz"}}},
        {" 2", " 20", "Highest Freq   50.72MHz", {}},
        {" 1", " 28.8", "Highest Freq   44.16MHz", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opened);
        platform::fakes::MemorySettingsStore settings;
        // Stored before the config and the form are built, so that the label is already right when
        // the panel opens.
        if (c.storedWidth)
            settings.setValue(kApp, QStringLiteral("Settings"), QStringLiteral("RTLWbandwidthMode"),
                              QString::fromLatin1(c.storedWidth));
        if (c.storedLowF)
            settings.setValue(kApp, QStringLiteral("Settings"), QStringLiteral("RTLWlowerFreq"),
                              QString::fromLatin1(c.storedLowF));
        RtlwConfig config(settings);
        QTemporaryDir dir;
        FormRTLW form(config, dir.path(), [](const QString& text) { ADD_FAILURE() << text.toStdString(); });
        auto* label = form.findChild<QLabel*>(QStringLiteral("LBLRTLHiF"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromLatin1(c.opened));
        for (const Step& step : c.steps) {
            if (step.widthOption)
                form.findChild<QRadioButton*>(QString::fromLatin1(step.widthOption))->click();
            if (step.lowF) {
                auto* lowF = form.findChild<QLineEdit*>(QStringLiteral("txtRTLWlowF"));
                // The field is emptied and then typed into key by key, so the label also passes
                // through partial numbers; just the final text is checked.
                lowF->clear();
                QTest::keyClicks(lowF, QString::fromLatin1(step.lowF));
            }
            EXPECT_EQ(label->text(), QString::fromLatin1(step.caption)) << step.what;
        }
    }
}

}  // namespace
}  // namespace spectrograph::instruments
