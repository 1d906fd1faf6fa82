#pragma once
// A printer that keeps the pages it is given, or fails when told to.

#include "platform/printer.h"

#include <QList>

namespace platform::fakes {

class RecordingPrinter : public Printer {
public:
    common::Result<QString> printImage(const QImage& picture, const QString& jobName) override {
        if (!failWith.isEmpty())
            return common::Result<QString>::failure(failWith);
        pages.append(picture);
        jobs.append(jobName);
        return QString();
    }

    common::Result<QString> printDocument(const PrintDocument& document, const QString& jobName) override {
        if (!failWith.isEmpty())
            return common::Result<QString>::failure(failWith);
        documents.append(document);
        jobs.append(jobName);
        return pdfPath;
    }

    QList<QImage> pages;
    QList<PrintDocument> documents;
    QString pdfPath;  // where printDocument says the pages went; empty for a printer
    QStringList jobs;
    QString failWith;  // non-empty: every print fails with this text
};

}  // namespace platform::fakes
