/*
 * Keeps the receiver options in memory, turns the panel's controls into the text of the
 * configuration file, and mirrors the options in the settings store. load fills the fields from
 * the store, and gainPositionFor turns the remembered gain position into an entry of the tuner's
 * list. On Update the controls go into the fields first, the file is written from them, and the
 * store is written last, once the file has succeeded. The gain is kept as a list position in the
 * fields and the store, but as a gain figure in the file.
 */
#include "spectrograph/instruments/rtlw_config.h"

#include "common/number_text.h"
#include "platform/files/atomic_file.h"
#include "platform/settings_store.h"
#include "spectrograph/instruments/rtlw_settings.h"

namespace spectrograph::instruments {

namespace {
// Indexed by the width option 0, 1 or 2; highestFreqCaption checks that range before it reads the
// array.
constexpr double kWidthsMhz[] = {7.68, 15.36, 30.72};

// The texts passed here are ASCII, so the Latin-1 conversion loses nothing.
QByteArray line(const QString& text) {
    return text.toLatin1() + "\r\n";
}
// Decimal digits with "." and no blanks, whatever the locale.
QString plainNumber(double value) {
    // Fifteen significant digits leave out binary rounding noise: 20.1 is written as 20.1, and
    // 14.0 as 14.
    return QString::number(value, 'g', 15);
}
}  // namespace

// The lists are built on first use and live until the program ends, so the returned reference
// stays valid. RTLW_Gain stores a position in these lists, so inserting or reordering entries
// would change what a stored position means.
const QStringList& RtlwConfig::gainList(int tuner) {
    static const QStringList e4000{QStringLiteral("-1.0"), QStringLiteral("1.5"),  QStringLiteral("4.0"),
                                   QStringLiteral("6.5"),  QStringLiteral("9.0"),  QStringLiteral("11.5"),
                                   QStringLiteral("14.0"), QStringLiteral("16.5"), QStringLiteral("19.0"),
                                   QStringLiteral("21.5"), QStringLiteral("24.0"), QStringLiteral("29.0"),
                                   QStringLiteral("34.0"), QStringLiteral("42.0")};
    static const QStringList r820t{
        QStringLiteral("0.0"),  QStringLiteral("0.9"),  QStringLiteral("1.4"),  QStringLiteral("2.7"),
        QStringLiteral("3.7"),  QStringLiteral("7.7"),  QStringLiteral("8.7"),  QStringLiteral("12.5"),
        QStringLiteral("14.4"), QStringLiteral("15.7"), QStringLiteral("16.6"), QStringLiteral("19.7"),
        QStringLiteral("20.7"), QStringLiteral("22.9"), QStringLiteral("25.4"), QStringLiteral("28.0"),
        QStringLiteral("29.7"), QStringLiteral("32.8"), QStringLiteral("33.8"), QStringLiteral("36.4"),
        QStringLiteral("37.2"), QStringLiteral("38.6"), QStringLiteral("40.2"), QStringLiteral("42.1"),
        QStringLiteral("43.4"), QStringLiteral("43.9"), QStringLiteral("44.5"), QStringLiteral("48.0"),
        QStringLiteral("49.6")};
    static const QStringList none;
    return tuner == 0 ? e4000 : tuner == 1 ? r820t : none;
}

const QString& RtlwConfig::fileName() {
    static const QString name = QStringLiteral("Ravelin.ini");
    return name;
}

// Holds a reference, so the settings store must outlive this object.
RtlwConfig::RtlwConfig(platform::SettingsStore& settings) : m_settings(settings) {}

void RtlwConfig::load() {
    const StoredRtlw stored = StoredRtlw::read(m_settings);
    RTLWspikeRemoval = stored.spikeRemoval;
    loadedWidthMode = stored.widthMode;
    RTLWlowerFreq = stored.lowerFreqMhz;
    RTLWoutputMode = stored.outputMode;
    RTLWpostFFTgain = stored.postFftGain;
    // The position is taken over unchecked; gainPositionFor fits it to the tuner's list later.
    RTLW_Gain = stored.gain;
    RTLW_Tuner = stored.tuner;
    RTLWchannels = stored.channels;
}

// With the default 14, tuner 1 gives position 14 (25.4), while the list of tuner 0 ends at
// position 13, so RTLW_Gain drops to 13 (42.0). The lowered value stays in the field: going back
// to tuner 1 afterwards gives 13, not 14.
int RtlwConfig::gainPositionFor(int tuner) {
    const QStringList& list = gainList(tuner);
    if (list.isEmpty())
        return -1;
    const int last = static_cast<int>(list.size()) - 1;
    // Lowering before rounding keeps the rounded position at or below last, since last is itself
    // whole.
    if (RTLW_Gain > last)
        RTLW_Gain = last;
    const double position = common::roundHalfEven(RTLW_Gain);
    // takeControls leaves -1 in RTLW_Gain for typed text, so a typed gain comes back as the last
    // entry.
    return position < 0 ? last : static_cast<int>(position);
}

QString RtlwConfig::highestFreqCaption(const QString& lowFText, int widthOption) {
    // Without a valid option the width counts as 0 and the caption shows the lower frequency
    // itself. With "20" and option 1 the number is 20 + 15.36 = 35.36.
    const double width = widthOption >= 0 && widthOption <= 2 ? kWidthsMhz[widthOption] : 0;
    return QStringLiteral("Highest Freq  ") + common::strText(common::val(lowFText) + width) +
           QStringLiteral("MHz");
}

// An option left at -1 keeps the field's earlier value, so the file still gets a number for it.
// The gain position and the two typed numbers are taken as they come.
QByteArray RtlwConfig::takeControls(const RtlwControls& c) {
    RTLWspikeRemoval = c.spikeRemoval ? 1 : 0;
    if (c.widthOption >= 0)
        RTLWbandwidthMode = c.widthOption;
    // The tuner must be set before the gain line is built below, because the gain text is looked
    // up in this tuner's list.
    if (c.tunerOption >= 0)
        RTLW_Tuner = c.tunerOption;
    if (c.channelsOption >= 0)
        RTLWchannels = c.channelsOption;
    if (c.detectOption >= 0)
        RTLWoutputMode = c.detectOption;
    RTLW_Gain = c.gainPosition;
    RTLWlowerFreq = common::val(c.lowFText);
    RTLWpostFFTgain = common::val(c.postFftGainText);

    QByteArray text;
    // The value lines carry no key, so their order and the # line before each are what tells them
    // apart.
    text += line(QStringLiteral("#RTL Ravelin FSG Server Config File."));
    text += line(QStringLiteral("#DON'T MODIFY LAYOUT!!! Change only values."));
    text += line(QStringLiteral("#Gain of RTL Dongle (eg: 28.0)"));
    // Typed text reaches the file only as the number it starts with.
    const QString gain = c.gainText.trimmed();
    // A list entry is written exactly as listed, so "28.0" stays "28.0"; other text goes through
    // val, so "28.0 dB" becomes "28".
    text += line(gainList(RTLW_Tuner).contains(gain) ? gain : plainNumber(common::val(gain)));
    text += line(QStringLiteral("#Scan Lower Frequency in MHz (eg: 20.5)"));
    text += line(plainNumber(RTLWlowerFreq));
    text += line(QStringLiteral("#Scan Bandwidth Mode (0 is Narrow, 1 is Medium and 2 for Wide)"));
    text += line(QString::number(RTLWbandwidthMode));
    text += line(QStringLiteral("#Rudimentary Spike Filter (0 is OFF, 1 is ON)"));
    text += line(QString::number(RTLWspikeRemoval));
    text += line(QStringLiteral("#Output Mode (0 is Power, 1 is Voltage)"));
    text += line(QString::number(RTLWoutputMode));
    text += line(QStringLiteral("#Channels Number (0 for 240; 1 for 480)"));
    text += line(QString::number(RTLWchannels));
    text += line(QStringLiteral("#Post FFT applied gain (eg: 500)"));
    text += line(plainNumber(RTLWpostFFTgain));
    text += "\r\n";
    return text;
}

common::Status RtlwConfig::Update(const RtlwControls& controls, const QString& folder) {
    // The fields change before the write, so after a failed write they hold the new values while
    // the store still has the old ones.
    const QByteArray bytes = takeControls(controls);
    const common::Status written =
        platform::writeFileAtomically(folder + QLatin1Char('/') + fileName(), bytes);
    if (!written)
        return written;
    SaveRTLWsettings();
    return common::Status::success();
}

// StoredRtlw writes its full set of keys, so every member is filled here; one left out would store
// its default over the user's value.
void RtlwConfig::SaveRTLWsettings() {
    StoredRtlw stored;
    stored.spikeRemoval = RTLWspikeRemoval;
    stored.widthMode = RTLWbandwidthMode;
    stored.lowerFreqMhz = RTLWlowerFreq;
    stored.outputMode = RTLWoutputMode;
    stored.postFftGain = RTLWpostFFTgain;
    stored.gain = RTLW_Gain;
    stored.tuner = RTLW_Tuner;
    stored.channels = RTLWchannels;
    stored.write(m_settings);
}

}  // namespace spectrograph::instruments
