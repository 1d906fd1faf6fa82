/*
 * Passes text and images to and from the application's clipboard; without a GUI application,
 * writes do nothing and reads return an empty value.
 */
#include <QClipboard>
#include <QGuiApplication>

#include "platform/clipboard.h"

namespace platform {
namespace {

// Looks the clipboard up on each call: it belongs to the application object.
class SystemClipboard : public Clipboard {
public:
    void setText(const QString& text) override {
        if (auto* c = clipboard())
            c->setText(text);
    }
    QString text() const override {
        auto* c = clipboard();
        return c ? c->text() : QString();
    }
    void setImage(const QImage& image) override {
        if (auto* c = clipboard())
            c->setImage(image);
    }
    QImage image() const override {
        auto* c = clipboard();
        return c ? c->image() : QImage();
    }

private:
    static QClipboard* clipboard() {
        // QGuiApplication::clipboard() needs a GUI application object. The cast gives null both
        // when no application exists and when it is a plain QCoreApplication, as in a console
        // program.
        return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                            : nullptr;
    }
};

}  // namespace

std::unique_ptr<Clipboard> makeSystemClipboard() {
    return std::make_unique<SystemClipboard>();
}

}  // namespace platform
