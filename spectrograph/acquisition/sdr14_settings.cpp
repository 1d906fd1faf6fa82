#include "spectrograph/acquisition/sdr14_settings.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/state/settings_title.h"

namespace spectrograph::acquisition {

namespace {

QString option(const platform::SettingsStore& store, const char* key, const char* fallback) {
    return store.value(state::kSettingsApp, state::kSettingsSection, QString::fromLatin1(key),
                       QString::fromLatin1(fallback));
}

double numberOf(const QString& text) {
    return common::val(QStringView(text));
}

void store(platform::SettingsStore& settings, const char* key, const QString& value) {
    settings.setValue(state::kSettingsApp, state::kSettingsSection, QString::fromLatin1(key), value);
}

}  // namespace

StoredSdr14 StoredSdr14::read(const platform::SettingsStore& s) {
    StoredSdr14 r;
    r.invert = common::parseBool(option(s, "SDR14invert", "False")).valueOr(false);
    r.ifOffsetHz = numberOf(option(s, "SDR14offset", "0"));
    r.inputSource = static_cast<std::int32_t>(numberOf(option(s, "SDR14InputSource", "1")));
    r.hfGain = numberOf(option(s, "SDR14HFGain", "0"));
    r.fftSize = option(s, "SDR14FFTSize", "32768").trimmed();
    r.fftAverages = numberOf(option(s, "SDR14FFTAvg", "2"));
    r.maxDb = numberOf(option(s, "SDR14MaxDB", "0"));
    r.minDb = numberOf(option(s, "SDR14MinDB", "-130"));
    return r;
}

void Sdr14Options::write(platform::SettingsStore& settings) const {
    store(settings, "SDR14offset", common::plainText(ifOffsetHz));
    store(settings, "SDR14invert", common::boolText(invert));
    storeSdr14InputSource(settings, inputSource);
    store(settings, "SDR14HFGain", common::strText(hfGain));
    store(settings, "SDR14FFTSize", common::strText(fftSize));
    store(settings, "SDR14FFTAvg", common::strText(fftAverages));
    store(settings, "SDR14MaxDB", common::strText(maxDb));
    store(settings, "SDR14MinDB", common::strText(minDb));
}

void storeSdr14InputSource(platform::SettingsStore& settings, std::int32_t source) {
    store(settings, "SDR14InputSource", common::strText(source));
}

}  // namespace spectrograph::acquisition
