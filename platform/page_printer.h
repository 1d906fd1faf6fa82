#pragma once
// Printing pages of text lines laid out in inches and character columns.

#include "common/result.h"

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

class PagePrinter {
public:
    virtual ~PagePrinter() = default;
    // Asks for the printer and prints. On success the text names where it went: empty for a
    // printer, else the file written in its place; a cancelled dialog fails with kPrintCancelled.
    virtual common::Result<QString> printDocument(const PrintDocument& document, const QString& jobName) = 0;
};

}  // namespace platform
