/*
 * Prints an image or a document of text lines, to paper or to a PDF file. Each public call asks
 * toFile() for the target, opens a QPdfWriter or a QPrinter, and hands it to a paint function that
 * knows only their common base, QPagedPaintDevice. Success carries the PDF's path, or an empty
 * string for paper. Documents for paper pass through a print dialog first, while images go
 * straight to the default printer.
 */
#include "platform/ui/qt_printer.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace platform {

namespace {

using Out = common::Result<QString>;

// Draws the picture as large as the page allows without distorting it, from the top left corner.
// The file name is only passed through into the result.
Out paintImage(QPagedPaintDevice& device, const QImage& picture, const QString& file) {
    QPainter painter;
    if (!painter.begin(&device))
        return Out::failure(QStringLiteral("The printer could not be started."));
    const QRect page = painter.viewport();
    const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
    // Viewport and window together map picture pixels to the page: a 400 x 200 picture on a page
    // 4800 wide fills 4800 x 2400, and drawing at 0, 0 needs no scaling of its own.
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    painter.setWindow(picture.rect());
    painter.drawImage(0, 0, picture);
    if (!painter.end())
        return Out::failure(QStringLiteral("The page could not be printed."));
    return Out(file);
}

QFont fontFor(const PrintLine& line) {
    // The printer's usual sans-serif face.
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::Helvetica);
    font.setPointSizeF(line.pointSize);
    font.setBold(line.bold);
    return font;
}

// Measures all lines first, then draws them at one common scale. Metrics are taken for the device,
// so widths are in the same units as the page.
Out paintDocument(QPagedPaintDevice& device, const PrintDocument& document, const QString& file) {
    QPainter painter;
    if (!painter.begin(&device))
        return Out::failure(QStringLiteral("The printer could not be started."));
    const double dpiX = device.logicalDpiX();
    const double dpiY = device.logicalDpiY();
    // A document wider than the page is drawn smaller as a whole, so no column is cut off.
    double right = 0.0;
    for (const PrintPage& page : document.pages) {
        for (const PrintLine& line : page.lines) {
            const QFontMetricsF metrics(fontFor(line), &device);
            for (const PrintItem& item : line.items)
                right = std::max(right, document.leftInches * dpiX +
                                            (item.column - 1) * metrics.averageCharWidth() +
                                            metrics.horizontalAdvance(item.text));
        }
    }
    const double width = painter.viewport().width();
    // Only ever shrinks: a right edge at 5000 on a page 4000 wide gives 0.8, and a narrower
    // document keeps its size.
    const double scale = right > width ? width / right : 1.0;
    painter.scale(scale, scale);
    bool first = true;
    for (const PrintPage& page : document.pages) {
        // The device starts on its first page, so newPage() before that one would leave a blank
        // sheet.
        if (!first && !device.newPage())
            return Out::failure(QStringLiteral("The printer could not start a new page."));
        first = false;
        for (const PrintLine& line : page.lines) {
            const QFont font = fontFor(line);
            painter.setFont(font);
            const QFontMetricsF metrics(font, &device);
            // yInches gives the top of the line, but drawText() wants its baseline, which lies one
            // ascent lower.
            const double y = line.yInches * dpiY + metrics.ascent();
            for (const PrintItem& item : line.items) {
                const double x = document.leftInches * dpiX + (item.column - 1) * metrics.averageCharWidth();
                painter.drawText(QPointF(x, y), item.text);
            }
        }
    }
    if (!painter.end())
        return Out::failure(QStringLiteral("The pages could not be printed."));
    return Out(file);
}

}  // namespace

// Asked anew on each job, so a change of the default printer counts from the next one.
bool QtPrinter::toFile() const {
    return m_pdfOnly || QPrinterInfo::defaultPrinter().isNull();
}

// The PDF path goes through QPdfWriter, so no print system is loaded when nothing is printed on paper.
QString QtPrinter::pdfFile(const QString& jobName) const {
    QString name = jobName;
    // Without this a slash in the job name would point into another folder: "May/June" becomes
    // "May_June.pdf".
    for (const QChar bad : {u'/', u'\\', u':'})
        name.replace(bad, QLatin1Char('_'));
    QDir().mkpath(m_pdfFolder);
    return QDir(m_pdfFolder).filePath(name + QStringLiteral(".pdf"));
}

common::Result<QString> QtPrinter::printImage(const QImage& picture, const QString& jobName) {
    // A null picture has no size to scale to the page, so it is turned away before any file or
    // printer is opened.
    if (picture.isNull())
        return Out::failure(QStringLiteral("Nothing to print."));
    if (toFile()) {
        const QString file = pdfFile(jobName);
        QPdfWriter writer(file);
        writer.setTitle(jobName);
        return paintImage(writer, picture, file);
    }
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    printer.setDocName(jobName);
    return paintImage(printer, picture, QString());
}

common::Result<QString> QtPrinter::printDocument(const PrintDocument& document, const QString& jobName) {
    if (toFile()) {
        const QString file = pdfFile(jobName);
        QPdfWriter writer(file);
        writer.setTitle(jobName);
        return paintDocument(writer, document, file);
    }
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    printer.setDocName(jobName);
    // The dialog changes printer itself, so the painting below follows the user's choices.
    QPrintDialog dialog(&printer, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return Out::failure(QStringLiteral("Cancelled."), kPrintCancelled);
    return paintDocument(printer, document, QString());
}

}  // namespace platform
