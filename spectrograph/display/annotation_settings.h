#pragma once
// The annotations' stored options: whether they are drawn, the font and colour of their labels,
// the slope labels' colour and the notepad's hide switch. The font and colour options are kept
// as their stored texts.

#include <QString>

namespace platform {
class SettingsStore;
}
namespace spectrograph::state {
struct ShellOptions;
}

namespace spectrograph::display {

// "SlopeLabelColor", "ShowAnnotations", the six "AnnotationFont..." texts and "AnnotationColor".
// A yes/no text that is neither leaves ShowAnnotations as it was.
void readAnnotationSettings(const platform::SettingsStore& store, state::ShellOptions& options);
// "HideBetweenEntries": on when nothing is stored, off for a text that is no yes/no.
bool readHideBetweenEntries(const platform::SettingsStore& store);

void storeShowAnnotations(platform::SettingsStore& store, bool show);
// The six font texts of the options, as the font dialog left them.
void storeAnnotationFont(platform::SettingsStore& store, const state::ShellOptions& options);
// The colour number (&HBBGGRR) as plain digits.
void storeAnnotationColour(platform::SettingsStore& store, const QString& colourNumber);
// "1" or "0".
void storeHideBetweenEntries(platform::SettingsStore& store, bool hide);

}  // namespace spectrograph::display
