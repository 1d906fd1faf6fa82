#pragma once
// Printing a picture (an image of a window) on one page.

#include "common/result.h"

#include <QImage>
#include <QString>

namespace platform {

class Printer {
public:
    virtual ~Printer() = default;
    // Prints picture scaled to fit one page. On success the text names where it went: empty for
    // the default printer, else the file written in its place.
    virtual common::Result<QString> printImage(const QImage& picture, const QString& jobName) = 0;
};

}  // namespace platform
