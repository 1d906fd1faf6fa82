/*
 * Converts the receiver's options between a StoredRtlw and text in the settings store. Reading
 * parses text into numbers, with a default given as text too, and rounds the options held as int;
 * writing turns the numbers back into text under the same keys.
 */
#include "spectrograph/instruments/rtlw_settings.h"

#include <cmath>

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/state/option_reader.h"

namespace spectrograph::instruments {

namespace {

double numberOf(const platform::SettingsStore& store, const char* key, const char* fallback) {
    return common::val(state::storedOption(store, QString::fromLatin1(key), QString::fromLatin1(fallback)));
}

int wholeOf(const platform::SettingsStore& store, const char* key, const char* fallback) {
    // Halves go to the even number, so "2.5" reads as 2. The range test comes before the cast
    // because a double beyond int has no defined conversion; NaN fails the comparison as well and
    // gives -1.
    const double v = common::roundHalfEven(numberOf(store, key, fallback));
    return std::abs(v) < 1e9 ? static_cast<int>(v) : -1;
}

void store(platform::SettingsStore& settings, const char* key, double value) {
    state::storeOption(settings, QString::fromLatin1(key), common::strText(value));
}

}  // namespace

// The fallbacks repeat the member defaults of StoredRtlw, and the keys must match those in write.
StoredRtlw StoredRtlw::read(const platform::SettingsStore& s) {
    StoredRtlw r;
    r.spikeRemoval = wholeOf(s, "RTLWspikeRemoval", "0");
    r.widthMode = wholeOf(s, "RTLWbandwidthMode", "0");
    r.lowerFreqMhz = numberOf(s, "RTLWlowerFreq", "100");
    r.outputMode = wholeOf(s, "RTLWoutputMode", "1");
    r.postFftGain = numberOf(s, "RTLWpostFFTgain", "500");
    r.gain = numberOf(s, "RTLW_Gain", "14");
    r.tuner = wholeOf(s, "RTLW_Tuner", "1");
    r.channels = wholeOf(s, "RTLWchannels", "0");
    return r;
}

void StoredRtlw::write(platform::SettingsStore& s) const {
    store(s, "RTLWbandwidthMode", widthMode);
    store(s, "RTLWlowerFreq", lowerFreqMhz);
    store(s, "RTLWoutputMode", outputMode);
    store(s, "RTLWpostFFTgain", postFftGain);
    store(s, "RTLW_Gain", gain);
    store(s, "RTLW_Tuner", tuner);
    store(s, "RTLWchannels", channels);
    store(s, "RTLWspikeRemoval", spikeRemoval);
}

}  // namespace spectrograph::instruments
