/*
 * Draws a document of positioned text lines onto a QPrinter, which leads either to paper after a
 * print dialog or to a PDF file. The target is settled first, because font metrics and resolution
 * come from it. One pass then measures the widest line, and a second draws the pages at the scale
 * found. The result holds the PDF's path, or an empty string when the pages went to paper.
 */
#include "platform/ui/qt_page_printer.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace platform {

common::Result<QString> QtPagePrinter::printDocument(const PrintDocument& document, const QString& jobName) {
    using Out = common::Result<QString>;
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    const bool toFile = m_pdfOnly || info.isNull();
    QPrinter printer = toFile ? QPrinter(QPrinter::HighResolution) : QPrinter(info, QPrinter::HighResolution);
    printer.setDocName(jobName);
    QString file;
    if (toFile) {
        QString name = jobName;
        // These characters separate paths or drives, so a job "a/b:c" becomes "a_b_c.pdf" inside
        // the folder.
        for (const QChar bad : {u'/', u'\\', u':'})
            name.replace(bad, QLatin1Char('_'));
        QDir().mkpath(m_pdfFolder);
        file = QDir(m_pdfFolder).filePath(name + QStringLiteral(".pdf"));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    } else {
        // The dialog writes the user's choices into printer, so it must run before painting
        // begins. Cancelling has its own code, which lets callers tell it from a failure.
        QPrintDialog dialog(&printer, m_parent);
        if (dialog.exec() != QDialog::Accepted)
            return Out::failure(QStringLiteral("Cancelled."), kPrintCancelled);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return Out::failure(QStringLiteral("The printer could not be started."));
    const double dpiX = printer.logicalDpiX();
    const double dpiY = printer.logicalDpiY();
    const auto fontFor = [](const PrintLine& line) {
        // The printer's usual sans-serif face.
        QFont font(QStringLiteral("Arial"));
        font.setStyleHint(QFont::Helvetica);
        font.setPointSizeF(line.pointSize);
        font.setBold(line.bold);
        return font;
    };
    // A document wider than the page is drawn smaller as a whole, so no column is cut off.
    double right = 0.0;
    for (const PrintPage& page : document.pages) {
        for (const PrintLine& line : page.lines) {
            const QFontMetricsF metrics(fontFor(line), &printer);
            for (const PrintItem& item : line.items)
                right = std::max(right, document.leftInches * dpiX +
                                            (item.column - 1) * metrics.averageCharWidth() +
                                            metrics.horizontalAdvance(item.text));
        }
    }
    const double width = painter.viewport().width();
    // If the widest line ends at 6000 and the page is 4800 wide, all is drawn at 0.8, margins and
    // heights included.
    const double scale = right > width ? width / right : 1.0;
    painter.scale(scale, scale);
    bool first = true;
    for (const PrintPage& page : document.pages) {
        // begin() has already opened the first page, so a new one is asked for only between pages.
        if (!first && !printer.newPage())
            return Out::failure(QStringLiteral("The printer could not start a new page."));
        first = false;
        for (const PrintLine& line : page.lines) {
            const QFont font = fontFor(line);
            painter.setFont(font);
            const QFontMetricsF metrics(font, &printer);
            // drawText() places the baseline, so the ascent is added to make yInches the top of
            // the line.
            const double y = line.yInches * dpiY + metrics.ascent();
            for (const PrintItem& item : line.items) {
                // Columns count from 1: with 300 units of margin and an average width of 50,
                // column 11 starts at 800.
                const double x = document.leftInches * dpiX + (item.column - 1) * metrics.averageCharWidth();
                painter.drawText(QPointF(x, y), item.text);
            }
        }
    }
    if (!painter.end())
        return Out::failure(QStringLiteral("The pages could not be printed."));
    return Out(file);
}

}  // namespace platform
