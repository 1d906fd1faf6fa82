#include "platform/ui/qt_printer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(QtPrinter, WithoutAPrinterThePageGoesToAPdfFile) {
    QTemporaryDir dir;
    QtPrinter printer(dir.filePath(QStringLiteral("prints")));
    printer.setPdfOnly(true);
    QImage page(200, 100, QImage::Format_RGB32);
    page.fill(Qt::white);
    const common::Result<QString> printed =
        printer.printImage(page, QStringLiteral("Edit Mode File: a/b.jmf"));
    ASSERT_TRUE(printed.ok()) << printed.errorText().toStdString();
    EXPECT_EQ(printed.value(), dir.filePath(QStringLiteral("prints/Edit Mode File_ a_b.jmf.pdf")));
    QFile pdf(printed.value());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");

    EXPECT_FALSE(printer.printImage(QImage(), QStringLiteral("empty")).ok());
}

}  // namespace
}  // namespace platform
