/*
 * Formats version numbers as a padded digit string and as the window caption.
 */
#include "spectrograph/state/shell_state.h"

namespace spectrograph::state {

QString versionString(int major, int minor, int revision) {
    // The widths are minimums: 1.4.7 gives "0104007", while a revision of 1000 lengthens the text
    // rather than being cut.
    const QString digits = QStringLiteral("%1%2%3")
                               .arg(major, 2, 10, QLatin1Char('0'))
                               .arg(minor, 2, 10, QLatin1Char('0'))
                               .arg(revision, 3, 10, QLatin1Char('0'));
    return digits.rightJustified(10, QLatin1Char('0'));
}

QString mainCaption(int major, int minor, int revision) {
    return QStringLiteral("Fenlowe Zidizedaduve %1.%2.%3  ").arg(major).arg(minor).arg(revision);
}

}  // namespace spectrograph::state
