/*
 * An abstract clipboard for text and images, with a factory that hands the caller ownership of the
 * implementation backed by the system.
 */
#pragma once

#include <QImage>
#include <QString>

#include <memory>

namespace platform {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString& text) = 0;
    virtual QString text() const = 0;
    virtual void setImage(const QImage& image) = 0;
    virtual QImage image() const = 0;
};

// The system clipboard (QGuiApplication::clipboard()).
std::unique_ptr<Clipboard> makeSystemClipboard();

}  // namespace platform
