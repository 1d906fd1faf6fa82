/*
 * Moves the annotation options between the settings store and ShellOptions. One function reads the
 * whole set into the options, while small store functions write back just the group that changed.
 * Both sides name the same keys, so a key changed in one must be changed in the other or the
 * stored value is no longer found. The hide switch is not kept in ShellOptions: its value is
 * returned to the caller and handed back as an argument.
 */
#include "spectrograph/display/annotation_settings.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/state/option_reader.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::display {

namespace {}  // namespace

void readAnnotationSettings(const platform::SettingsStore& store, state::ShellOptions& o) {
    const state::OptionReader reader(store);
    reader.text(QStringLiteral("SlopeLabelColor"), QStringLiteral("16777215"), o.SlopeLabelColor);
    // The default goes through boolText, the same form in which storeShowAnnotations writes the
    // value.
    reader.yesNo(QStringLiteral("ShowAnnotations"), common::boolText(true), o.ShowAnnotations);
    // Bold, italic, strikethru and underline stay texts here. Annotations::annotationFont
    // interprets them later with parseBool, so the "0" default and the texts of boolText must both
    // stay readable there.
    reader.text(QStringLiteral("AnnotationFontBold"), QStringLiteral("0"), o.AnnotationFontBold);
    reader.text(QStringLiteral("AnnotationFontItalic"), QStringLiteral("0"), o.AnnotationFontItalic);
    reader.text(QStringLiteral("AnnotationFontName"), QStringLiteral("Courier New"), o.AnnotationFontName);
    reader.text(QStringLiteral("AnnotationFontSize"), QStringLiteral("12"), o.AnnotationFontSize);
    reader.text(QStringLiteral("AnnotationFontStrikethru"), QStringLiteral("0"), o.AnnotationFontStrikethru);
    reader.text(QStringLiteral("AnnotationFontUnderline"), QStringLiteral("0"), o.AnnotationFontUnderline);
    // 16777215 is 0xFFFFFF, white. The text is not checked here; colourFromNumber does that when a
    // label is drawn.
    reader.text(QStringLiteral("AnnotationColor"), QStringLiteral("16777215"), o.AnnotationColor);
}

bool readHideBetweenEntries(const platform::SettingsStore& store) {
    const QString text =
        state::OptionReader(store).raw(QStringLiteral("HideBetweenEntries"), QStringLiteral("1"));
    return state::toYesNo(text).value_or(false);
}

void storeShowAnnotations(platform::SettingsStore& store, bool show) {
    state::storeOption(store, QStringLiteral("ShowAnnotations"), common::boolText(show));
}

void storeAnnotationFont(platform::SettingsStore& store, const state::ShellOptions& o) {
    state::storeOption(store, QStringLiteral("AnnotationFontBold"), o.AnnotationFontBold);
    state::storeOption(store, QStringLiteral("AnnotationFontItalic"), o.AnnotationFontItalic);
    state::storeOption(store, QStringLiteral("AnnotationFontName"), o.AnnotationFontName);
    state::storeOption(store, QStringLiteral("AnnotationFontSize"), o.AnnotationFontSize);
    state::storeOption(store, QStringLiteral("AnnotationFontStrikethru"), o.AnnotationFontStrikethru);
    state::storeOption(store, QStringLiteral("AnnotationFontUnderline"), o.AnnotationFontUnderline);
}

void storeAnnotationColour(platform::SettingsStore& store, const QString& colourNumber) {
    state::storeOption(store, QStringLiteral("AnnotationColor"), colourNumber);
}

void storeHideBetweenEntries(platform::SettingsStore& store, bool hide) {
    state::storeOption(store, QStringLiteral("HideBetweenEntries"),
                       hide ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace spectrograph::display
