#pragma once
// The default printer through Qt; on a machine with no printer the page goes to a PDF file.

#include "platform/printer.h"

namespace platform {

class QtPrinter : public Printer {
public:
    // pdfFolder takes "<jobName>.pdf" when there is no default printer.
    explicit QtPrinter(QString pdfFolder) : m_pdfFolder(std::move(pdfFolder)) {}
    common::Result<QString> printImage(const QImage& picture, const QString& jobName) override;

    // Always to a PDF file in pdfFolder (tests, and machines whose printer must not be used).
    void setPdfOnly(bool pdfOnly) { m_pdfOnly = pdfOnly; }

private:
    QString m_pdfFolder;
    bool m_pdfOnly = false;
};

}  // namespace platform
