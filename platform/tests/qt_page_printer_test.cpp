/*
 * Prints a two-page document with the printer set to PDF only, then checks the returned path and
 * the bytes of the file. The target folder does not exist beforehand, so printing has to create
 * it.
 */
#include "platform/ui/qt_page_printer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(QtPagePrinter, WritesAPdfWhereNoPrinterIsUsed) {
    QTemporaryDir dir;
    QtPagePrinter printer(dir.path() + QStringLiteral("/Documents"));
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
    // The colon and the slash of the job name each become an underscore, while the space stays.
    EXPECT_EQ(*printed, dir.path() + QStringLiteral("/Documents/Job_ a_b.pdf"));
    QFile file(*printed);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The character after /Page is part of the search so that the page tree's /Type /Pages is not
    // counted.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 2)
        << "two pages";
}

}  // namespace
}  // namespace platform
