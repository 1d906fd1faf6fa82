#pragma once
// A viewer that records the files it is handed and answers each at once with a set outcome.

#include "platform/document_viewer.h"

#include <QStringList>

namespace platform::fakes {

class FakeDocumentViewer : public DocumentViewer {
public:
    common::Status outcome;  // what every open reports

    void open(const QString& path, std::function<void(const common::Status&)> done) override {
        m_opened << path;
        if (done)
            done(outcome);
    }
    const QStringList& opened() const { return m_opened; }

private:
    QStringList m_opened;
};

}  // namespace platform::fakes
