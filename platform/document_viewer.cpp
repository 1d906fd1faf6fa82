/*
 * Starts a viewer program for each document and reports how it ended through a callback. Each
 * open() creates its own QProcess, whose signals lead to one shared finishing step that schedules
 * the process object's deletion and runs the callback. Success is reported only when the viewer
 * exits with code 0, so not as soon as it has started.
 */
#include "platform/document_viewer.h"

#include <QFileInfo>
#include <QProcess>

#include <utility>

namespace platform {
namespace {

class ProgramViewer : public DocumentViewer {
public:
    explicit ProgramViewer(QString program) : m_program(std::move(program)) {}

    void open(const QString& path, std::function<void(const common::Status&)> done) override {
        // Unowned on purpose: the viewer may outlive this object, and deleting a running
        // QProcess would kill it. It deletes itself once the viewer has ended.
        auto* process = new QProcess;
        process->setProgram(m_program);
        // An absolute path begins with a slash, so a file name with a leading dash can't be taken
        // for an option.
        process->setArguments({QFileInfo(path).absoluteFilePath()});
        // Nothing here reads the viewer's output; with the default pipes it would pile up in the
        // QProcess.
        process->setStandardInputFile(QProcess::nullDevice());
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        const QString program = m_program;
        // Both slots hold a copy of finish, so the callback sits behind a shared pointer: emptying
        // it through one copy empties it for the other.
        auto pending = std::make_shared<std::function<void(const common::Status&)>>(std::move(done));
        auto finish = [process, pending](const common::Status& outcome) {
            // Taking the callback out first makes a second report find none, so done runs at most
            // once. The deletion is deferred because this runs inside a signal of the process
            // itself.
            const auto callback = std::exchange(*pending, nullptr);
            process->deleteLater();
            if (callback)
                callback(outcome);
        };
        QObject::connect(process, &QProcess::errorOccurred, process,
                         [process, program, finish](QProcess::ProcessError e) {
                             // A crash or a failed wait is reported through finished.
                             if (e == QProcess::FailedToStart)
                                 finish(common::Status::failure(QStringLiteral("The viewer ") + program +
                                                                QStringLiteral(" could not be started: ") +
                                                                process->errorString()));
                         });
        QObject::connect(process, &QProcess::finished, process,
                         [program, finish](int exitCode, QProcess::ExitStatus status) {
                             // Tested before the exit code, which has no meaning after a crash.
                             if (status == QProcess::CrashExit)
                                 finish(common::Status::failure(QStringLiteral("The viewer ") + program +
                                                                QStringLiteral(" crashed")));
                             else if (exitCode != 0)
                                 finish(common::Status::failure(QStringLiteral("The viewer ") + program +
                                                                QStringLiteral(" exited with code ") +
                                                                QString::number(exitCode)));
                             else
                                 finish({});
                         });
        process->start();
    }

private:
    QString m_program;
};

}  // namespace

std::unique_ptr<DocumentViewer> makeDocumentViewer(const QString& viewerProgram) {
    return std::make_unique<ProgramViewer>(viewerProgram);
}

}  // namespace platform
