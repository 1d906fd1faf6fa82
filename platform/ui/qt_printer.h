#pragma once
// The printer through Qt; on a machine with no printer the pages go to a PDF file.

#include "platform/printer.h"

class QWidget;

namespace platform {

class QtPrinter : public Printer {
public:
    // pdfFolder takes "<jobName>.pdf" when there is no printer.
    explicit QtPrinter(QString pdfFolder) : m_pdfFolder(std::move(pdfFolder)) {}
    common::Result<QString> printImage(const QImage& picture, const QString& jobName) override;
    common::Result<QString> printDocument(const PrintDocument& document, const QString& jobName) override;

    // Always to a PDF file in pdfFolder, without a dialog (tests, and machines whose printer must
    // not be used).
    void setPdfOnly(bool pdfOnly) { m_pdfOnly = pdfOnly; }
    void setDialogParent(QWidget* parent) { m_parent = parent; }

private:
    // "<jobName>.pdf" in the PDF folder, made safe as a file name.
    QString pdfFile(const QString& jobName) const;
    bool toFile() const;

    QString m_pdfFolder;
    bool m_pdfOnly = false;
    QWidget* m_parent = nullptr;
};

}  // namespace platform
