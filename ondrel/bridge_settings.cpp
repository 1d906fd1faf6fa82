/*
 * Turns the bridge's options into stored texts and back, all under one title and section.
 * StoredBridge::read pulls each key through text, number or yesNo, with the struct's own default
 * members as fallbacks. The store functions go the other way through put, each group writing its
 * own keys so that a caller can save one part without touching the rest. Key names are spelled out
 * on both sides, so a renamed key must change in the reader and in its writer together, or the
 * saved value is no longer found.
 */
#include "ondrel/bridge_settings.h"

#include "common/number_text.h"
#include "platform/settings_store.h"

namespace ondrel {

namespace {

const QString kTitle = QStringLiteral("Ondrel");
const QString kSection = QStringLiteral("Settings");

QString text(const platform::SettingsStore& store, const QString& key, const QString& fallback) {
    return store.value(kTitle, kSection, key, fallback);
}

// The fallback is turned into text first, so a default takes the same parsing route as a stored
// value: 2048000 goes in as text and comes back through val. It replaces only what the store
// lacks; a stored text that is no number is still parsed and does not bring the default back.
double number(const platform::SettingsStore& store, const QString& key, double fallback) {
    return common::val(text(store, key, common::plainText(fallback)));
}

// "True"/"False" in any case, else a number other than zero.
bool yesNo(const platform::SettingsStore& store, const QString& key, bool fallback) {
    // AllowUDS is written as 1 or 0 while UseFFTW is written through boolText, so this reader
    // accepts words and numbers alike. Trimming keeps surrounding blanks from defeating the word
    // comparisons.
    const QString t = text(store, key, fallback ? QStringLiteral("1") : QStringLiteral("0")).trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return common::val(t) != 0;
}

// A check box as "1" or "0".
QString boxState(bool checked) {
    return checked ? QStringLiteral("1") : QStringLiteral("0");
}

void put(platform::SettingsStore& store, const QString& key, const QString& value) {
    store.setValue(kTitle, kSection, key, value);
}

}  // namespace

// Each line passes a member's initial value as the fallback and then overwrites it, so the
// defaults live in the struct alone. No range is checked here.
StoredBridge StoredBridge::read(const platform::SettingsStore& store) {
    StoredBridge s;
    s.UseFFTW = yesNo(store, QStringLiteral("UseFFTW"), s.UseFFTW);
    s.UDSip = text(store, QStringLiteral("UDSip"), s.UDSip);
    s.UDSport = text(store, QStringLiteral("UDSport"), s.UDSport);
    s.AllowUDS = yesNo(store, QStringLiteral("AllowUDS"), s.AllowUDS);
    // Any number but zero switches these two on. Unlike yesNo, this path does not recognise the
    // words True and False.
    s.RTL_AGC = number(store, QStringLiteral("RTL_AGC"), 0) != 0;
    s.RTL_Tuner_AGC = number(store, QStringLiteral("RTL_Tuner_AGC"), 0) != 0;
    s.UDSchannel = number(store, QStringLiteral("UDSchannel"), s.UDSchannel);
    s.SpikeMulti = number(store, QStringLiteral("SpikeMulti"), s.SpikeMulti);
    s.RemoveSpikes = number(store, QStringLiteral("RemoveSpikes"), s.RemoveSpikes);
    s.RTL_Gain = number(store, QStringLiteral("RTL_Gain"), s.RTL_Gain);
    s.RTL_Tuner = number(store, QStringLiteral("RTL_Tuner"), s.RTL_Tuner);
    s.RTL_Port = text(store, QStringLiteral("RTL_Port"), s.RTL_Port);
    s.RTL_IP = text(store, QStringLiteral("RTL_IP"), s.RTL_IP);
    // Kept as text, so the form can show exactly what was stored and judge it itself.
    s.DataScaleFactor = text(store, QStringLiteral("DataScaleFactor"), s.DataScaleFactor);
    s.RTL_SampleRate = number(store, QStringLiteral("RTL_SampleRate"), s.RTL_SampleRate);
    s.RTL_Offset = number(store, QStringLiteral("RTL_Offset"), s.RTL_Offset);
    s.RTL_Frequency = number(store, QStringLiteral("RTL_Frequency"), s.RTL_Frequency);
    s.FFTSIZE = number(store, QStringLiteral("FFTSIZE"), s.FFTSIZE);
    s.numSweepsToAvg = number(store, QStringLiteral("numSweepsToAvg"), s.numSweepsToAvg);
    s.VscaleFactor = number(store, QStringLiteral("VscaleFactor"), s.VscaleFactor);
    return s;
}

// Writes key by key with no rollback, so the caller must have checked the values beforehand.
// Frequency, offset, FFT size, sweep count and the rtl_tcp address are not among them; they have
// their own functions below.
void storeApplied(platform::SettingsStore& store, const AppliedBridge& a) {
    put(store, QStringLiteral("DataScaleFactor"), a.dataScaleText);
    put(store, QStringLiteral("RTL_Tuner_AGC"), boxState(a.tunerAgc));
    put(store, QStringLiteral("RTL_AGC"), boxState(a.rtlAgc));
    put(store, QStringLiteral("RTL_Tuner"), common::strText(a.tuner));
    put(store, QStringLiteral("VscaleFactor"), common::strText(a.vscaleFactor));
    put(store, QStringLiteral("AllowUDS"), boxState(a.allowUds));
    put(store, QStringLiteral("UDSip"), a.udsIp);
    put(store, QStringLiteral("UDSport"), common::strText(a.udsPort));
    put(store, QStringLiteral("UDSchannel"), common::strText(a.udsChannel));
    // Shares the single-value writer, so the rate has one stored form whichever way it is saved.
    storeSampleRate(store, a.sampleRateHz);
    put(store, QStringLiteral("RemoveSpikes"), boxState(a.removeSpikes));
    put(store, QStringLiteral("SpikeMulti"), common::strText(a.spikeMulti));
    put(store, QStringLiteral("RTL_Gain"), common::strText(a.gain));
}

void storeSampleRate(platform::SettingsStore& store, double hz) {
    put(store, QStringLiteral("RTL_SampleRate"), common::strText(hz));
}

void storeVscaleFactor(platform::SettingsStore& store, double factor) {
    put(store, QStringLiteral("VscaleFactor"), common::strText(factor));
}

void storeSweepsToAverage(platform::SettingsStore& store, double sweeps) {
    put(store, QStringLiteral("numSweepsToAvg"), common::strText(sweeps));
}

void storeFftSize(platform::SettingsStore& store, double size) {
    put(store, QStringLiteral("FFTSIZE"), common::strText(size));
}

void storeRtlAddress(platform::SettingsStore& store, const QString& port, const QString& ip) {
    put(store, QStringLiteral("RTL_Port"), port);
    put(store, QStringLiteral("RTL_IP"), ip);
}

// Both parameters are doubles in Hz with the offset first; swapped arguments would compile and
// store each value under the other's key.
void storeTuning(platform::SettingsStore& store, double offsetHz, double frequencyHz) {
    put(store, QStringLiteral("RTL_Offset"), common::strText(offsetHz));
    put(store, QStringLiteral("RTL_Frequency"), common::strText(frequencyHz));
}

// Read back by yesNo, not by number, so the text must stay one that yesNo understands.
void storeUseFftw(platform::SettingsStore& store, bool on) {
    put(store, QStringLiteral("UseFFTW"), common::boolText(on));
}

}  // namespace ondrel
