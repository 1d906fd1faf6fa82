/*
 * Converts the SDR-14 options between stored text and numbers. Sdr14Receiver reads a StoredSdr14
 * when it loads its defaults and writes an Sdr14Options at each device start. The key names are
 * spelled out in both directions and must stay the same in each.
 */
#include "spectrograph/acquisition/sdr14_settings.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/state/option_reader.h"

namespace spectrograph::acquisition {

namespace {

double numberOf(const QString& text) {
    return common::val(QStringView(text));
}

}  // namespace

StoredSdr14 StoredSdr14::read(const platform::SettingsStore& s) {
    StoredSdr14 r;
    // Text that does not parse as a boolean counts as false.
    r.invert = common::parseBool(state::storedOption(s, "SDR14invert", "False")).valueOr(false);
    r.ifOffsetHz = numberOf(state::storedOption(s, "SDR14offset", "0"));
    r.inputSource = static_cast<std::int32_t>(numberOf(state::storedOption(s, "SDR14InputSource", "1")));
    r.hfGain = numberOf(state::storedOption(s, "SDR14HFGain", "0"));
    // Kept as text because the receiver looks it up in the panel's list of sizes. Trimming removes
    // the sign place that write adds, so " 32768" matches "32768".
    r.fftSize = state::storedOption(s, "SDR14FFTSize", "32768").trimmed();
    r.fftAverages = numberOf(state::storedOption(s, "SDR14FFTAvg", "2"));
    r.maxDb = numberOf(state::storedOption(s, "SDR14MaxDB", "0"));
    r.minDb = numberOf(state::storedOption(s, "SDR14MinDB", "-130"));
    return r;
}

void Sdr14Options::write(platform::SettingsStore& settings) const {
    state::storeOption(settings, "SDR14offset", common::plainText(ifOffsetHz));
    state::storeOption(settings, "SDR14invert", common::boolText(invert));
    // Shares the source buttons' function so that both store the same key and form.
    storeSdr14InputSource(settings, inputSource);
    state::storeOption(settings, "SDR14HFGain", common::strText(hfGain));
    state::storeOption(settings, "SDR14FFTSize", common::strText(fftSize));
    state::storeOption(settings, "SDR14FFTAvg", common::strText(fftAverages));
    state::storeOption(settings, "SDR14MaxDB", common::strText(maxDb));
    state::storeOption(settings, "SDR14MinDB", common::strText(minDb));
}

void storeSdr14InputSource(platform::SettingsStore& settings, std::int32_t source) {
    state::storeOption(settings, "SDR14InputSource", common::strText(source));
}

}  // namespace spectrograph::acquisition
