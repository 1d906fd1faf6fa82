#pragma once
// Controls carry their own names as object names, so tests find them.

#include <QString>

namespace dorvane::planner::ui {

template <typename T>
T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace dorvane::planner::ui
