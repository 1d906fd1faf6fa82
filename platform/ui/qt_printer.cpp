#include "platform/ui/qt_printer.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace platform {

bool QtPrinter::toFile() const {
    return m_pdfOnly || QPrinterInfo::defaultPrinter().isNull();
}

QString QtPrinter::direct(QPrinter& printer, const QString& jobName, bool toFile) const {
    printer.setDocName(jobName);
    if (!toFile) {
        printer.setPrinterName(QPrinterInfo::defaultPrinter().printerName());
        return QString();
    }
    QString name = jobName;
    for (const QChar bad : {u'/', u'\\', u':'})
        name.replace(bad, QLatin1Char('_'));
    QDir().mkpath(m_pdfFolder);
    const QString file = QDir(m_pdfFolder).filePath(name + QStringLiteral(".pdf"));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    return file;
}

common::Result<QString> QtPrinter::printImage(const QImage& picture, const QString& jobName) {
    using Out = common::Result<QString>;
    if (picture.isNull())
        return Out::failure(QStringLiteral("Nothing to print."));
    QPrinter printer(QPrinter::HighResolution);
    const QString file = direct(printer, jobName, toFile());
    QPainter painter;
    if (!painter.begin(&printer))
        return Out::failure(QStringLiteral("The printer could not be started."));
    const QRect page = painter.viewport();
    const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    painter.setWindow(picture.rect());
    painter.drawImage(0, 0, picture);
    if (!painter.end())
        return Out::failure(QStringLiteral("The page could not be printed."));
    return Out(file);
}

common::Result<QString> QtPrinter::printDocument(const PrintDocument& document, const QString& jobName) {
    using Out = common::Result<QString>;
    QPrinter printer(QPrinter::HighResolution);
    const bool pdf = toFile();
    const QString file = direct(printer, jobName, pdf);
    if (!pdf) {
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
    const double scale = right > width ? width / right : 1.0;
    painter.scale(scale, scale);
    bool first = true;
    for (const PrintPage& page : document.pages) {
        if (!first && !printer.newPage())
            return Out::failure(QStringLiteral("The printer could not start a new page."));
        first = false;
        for (const PrintLine& line : page.lines) {
            const QFont font = fontFor(line);
            painter.setFont(font);
            const QFontMetricsF metrics(font, &printer);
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

}  // namespace platform
