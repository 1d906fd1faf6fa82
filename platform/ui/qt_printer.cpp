#include "platform/ui/qt_printer.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace platform {

common::Result<QString> QtPrinter::printImage(const QImage& picture, const QString& jobName) {
    using Out = common::Result<QString>;
    if (picture.isNull())
        return Out::failure(QStringLiteral("Nothing to print."));
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    const bool toFile = m_pdfOnly || info.isNull();
    QPrinter printer = toFile ? QPrinter(QPrinter::HighResolution) : QPrinter(info, QPrinter::HighResolution);
    printer.setDocName(jobName);
    QString file;
    if (toFile) {
        QString name = jobName;
        for (const QChar bad : {u'/', u'\\', u':'})
            name.replace(bad, QLatin1Char('_'));
        QDir().mkpath(m_pdfFolder);
        file = QDir(m_pdfFolder).filePath(name + QStringLiteral(".pdf"));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    }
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

}  // namespace platform
