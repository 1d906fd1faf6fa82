#pragma once
// Showing a document in the desktop's viewer, with word back when the viewer fails.

#include "common/result.h"

#include <QString>

#include <functional>
#include <memory>

namespace platform {

class DocumentViewer {
public:
    virtual ~DocumentViewer() = default;
    // Hands the file to the viewer. done is called once, later, on the calling thread: a viewer
    // that cannot be started, crashes or ends with a nonzero exit code is a failure whose text
    // says so.
    virtual void open(const QString& path, std::function<void(const common::Status&)> done) = 0;
};

// viewerProgram is started with the file's path as its one argument.
std::unique_ptr<DocumentViewer> makeDocumentViewer(const QString& viewerProgram = QStringLiteral("xdg-open"));

}  // namespace platform
