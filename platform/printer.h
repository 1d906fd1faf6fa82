#pragma once
// Printing: a picture on one page, or pages of text lines laid out in inches and character columns.

#include "common/result.h"

#include <QImage>
#include <QList>
#include <QString>

namespace platform {

struct PrintItem {
    int column = 1;  // 1 = the left margin; column n starts n - 1 average character widths right of it
    QString text;
};

struct PrintLine {
    double yInches = 0.0;  // top of the line, from the top of the printable area
    double pointSize = 10.0;
    bool bold = false;
    QList<PrintItem> items;
};

struct PrintPage {
    QList<PrintLine> lines;
};

struct PrintDocument {
    double leftInches = 1.0;
    QList<PrintPage> pages;
};

// The cancel error of the print dialog: the user chose not to print.
inline constexpr int kPrintCancelled = 32755;

class Printer {
public:
    virtual ~Printer() = default;
    // Prints picture scaled to fit one page of the default printer. On success the text names where
    // it went: empty for the printer, else the file written in its place.
    virtual common::Result<QString> printImage(const QImage& picture, const QString& jobName) = 0;
    // Asks for the printer and prints the pages; the same result, and a cancelled dialog fails with
    // kPrintCancelled.
    virtual common::Result<QString> printDocument(const PrintDocument& document, const QString& jobName) = 0;
};

}  // namespace platform
