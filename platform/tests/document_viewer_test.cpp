// The viewer's outcome comes back once it has ended: its exit code, or that it never started.
#include "platform/document_viewer.h"
#include "tests/support/wait_until.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(DocumentViewer, ReportsHowTheViewerEnded) {
    QTemporaryDir dir;
    const QString document = dir.filePath(QStringLiteral("report.txt"));
    const struct {
        const char* name;
        const char* script;   // the viewer's body, or null for a program that does not exist
        const char* failure;  // null when the viewer succeeds
    } cases[] = {
        {"exits 0", "exit 0", nullptr},
        {"exits 4", "exit 4", "exited with code 4"},
        {"killed", "kill -9 $$", "crashed"},
        {"missing", nullptr, "could not be started"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString program = dir.filePath(QStringLiteral("no-such-viewer"));
        if (c.script) {
            program = dir.filePath(QString::fromLatin1(c.name).replace(' ', '-'));
            QFile file(program);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("#!/bin/sh\n") + c.script + "\n");
            file.close();
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        std::optional<common::Status> outcome;
        platform::makeDocumentViewer(program)->open(document, [&](const common::Status& s) { outcome = s; });
        ASSERT_TRUE(support::waitUntil([&] { return outcome.has_value(); }, 10000));
        // The ended viewer's process object goes with the deferred deletes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (c.failure) {
            ASSERT_FALSE(outcome->ok());
            EXPECT_TRUE(outcome->errorText().contains(QString::fromLatin1(c.failure)))
                << outcome->errorText().toStdString();
        } else {
            EXPECT_TRUE(outcome->ok()) << outcome->errorText().toStdString();
        }
    }
}

}  // namespace
