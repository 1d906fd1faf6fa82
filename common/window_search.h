#pragma once
// Finding a running program by a text in a top-level window title.

#include <QString>
#include <QStringList>

namespace common {

// The titles of the desktop's top-level windows. Without a window system no window is found.
class WindowTitleSource {
public:
    virtual ~WindowTitleSource() = default;
    virtual QStringList topLevelTitles() const = 0;
};

class NoWindowTitles : public WindowTitleSource {
public:
    QStringList topLevelTitles() const override { return {}; }
};

// A title as a window gives it: at most 254 characters.
QString WindowText(const QString& title);

// Nonzero when no top-level title contains fragment (case-sensitive); 0 when one does.
// Callers read nonzero as "not running, start it".
int EnumAllWindows(const WindowTitleSource& windows, const QString& fragment);

}  // namespace common
