/*
 * Searches window titles, cut to 254 characters, for a text and stops at the first title that
 * contains it.
 */
#include "common/window_search.h"

namespace common {

QString WindowText(const QString& title) {
    return title.left(254);
}

int EnumAllWindows(const WindowTitleSource& windows, const QString& fragment) {
    for (const QString& title : windows.topLevelTitles()) {
        if (WindowText(title).contains(fragment, Qt::CaseSensitive)) {
            return 0;
        }
    }
    return 1;
}

}  // namespace common
