#pragma once
// Pages through Qt's print dialog; on a machine with no printer the pages go to a PDF file.

#include "platform/page_printer.h"

class QWidget;

namespace platform {

class QtPagePrinter : public PagePrinter {
public:
    // pdfFolder takes "<jobName>.pdf" when there is no printer.
    explicit QtPagePrinter(QString pdfFolder) : m_pdfFolder(std::move(pdfFolder)) {}
    common::Result<QString> printDocument(const PrintDocument& document, const QString& jobName) override;

    // Always to a PDF file in pdfFolder, without a dialog (tests).
    void setPdfOnly(bool pdfOnly) { m_pdfOnly = pdfOnly; }
    void setDialogParent(QWidget* parent) { m_parent = parent; }

private:
    QString m_pdfFolder;
    bool m_pdfOnly = false;
    QWidget* m_parent = nullptr;
};

}  // namespace platform
