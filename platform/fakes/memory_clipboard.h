/*
 * Holds a text or an image but never both: each setter clears the other kind, so reading the kind
 * that was replaced gives an empty value.
 */
#pragma once
// A clipboard kept in memory.

#include "platform/clipboard.h"

namespace platform::fakes {

class MemoryClipboard : public Clipboard {
public:
    void setText(const QString& text) override {
        m_text = text;
        m_image = QImage();
    }
    QString text() const override { return m_text; }
    void setImage(const QImage& image) override {
        m_image = image;
        m_text.clear();
    }
    QImage image() const override { return m_image; }

private:
    QString m_text;
    QImage m_image;
};

}  // namespace platform::fakes
