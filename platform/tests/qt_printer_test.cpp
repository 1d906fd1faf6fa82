/*
 * Prints an image and a two-page text document through QtPrinter in PDF-only mode and checks the
 * file each call returns. Both ways of printing derive the file name from the job name and put it
 * in the folder given to the constructor.
 */
#include "platform/ui/qt_printer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(QtPrinter, WithoutAPrinterThePageGoesToAPdfFile) {
    QTemporaryDir dir;
    QtPrinter printer(dir.filePath(QStringLiteral("prints")));
    // Needed for the same result on machines that do have a printer.
    printer.setPdfOnly(true);
    QImage page(200, 100, QImage::Format_RGB32);
    page.fill(Qt::white);
    const common::Result<QString> printed =
        printer.printImage(page, QStringLiteral("Edit Mode File: a/b.jmf"));
    ASSERT_TRUE(printed.ok()) << printed.errorText().toStdString();
    // The colon and the slash turn into underscores; .jmf is kept and .pdf is added after it.
    EXPECT_EQ(printed.value(), dir.filePath(QStringLiteral("prints/Edit Mode File_ a_b.jmf.pdf")));
    QFile pdf(printed.value());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");

    // A null image has nothing to draw and must give a failure, not an empty PDF.
    EXPECT_FALSE(printer.printImage(QImage(), QStringLiteral("empty")).ok());
}

TEST(QtPrinter, PagesOfTextGoToAPdfFileWhereNoPrinterIsUsed) {
    QTemporaryDir dir;
    QtPrinter printer(dir.path() + QStringLiteral("/Documents"));
    printer.setPdfOnly(true);
    PrintDocument doc;
    for (int p = 0; p < 2; ++p) {
        PrintPage page;
        page.lines.append({0.5, 18.0, false, {{1, QStringLiteral("Title")}}});
        page.lines.append({0.8, 10.0, true, {{10, QStringLiteral("left")}, {30, QStringLiteral("right")}}});
        doc.pages.append(page);
    }
    const common::Result<QString> printed = printer.printDocument(doc, QStringLiteral("Job: a/b"));
    ASSERT_TRUE(printed.ok()) << printed.errorText().toStdString();
    EXPECT_EQ(*printed, dir.path() + QStringLiteral("/Documents/Job_ a_b.pdf"));
    QFile file(*printed);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Requires a line end or a space after /Page, so the /Type /Pages node does not raise the
    // count above two.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 2)
        << "two pages";
}

}  // namespace
}  // namespace platform
