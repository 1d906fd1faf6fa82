#pragma once
// How the interpreter writes whole numbers into its status line, step box and error log.

#include <QString>

namespace dorvane::automation {

inline QString decimal(qint64 value) {
    return QString::number(value);
}

}  // namespace dorvane::automation
