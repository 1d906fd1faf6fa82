#pragma once
// The publisher class: its stored properties, its members reached by name, and the delivery of
// result texts to the caller's report handle.

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

#include "platform/bus_class.h"
#include "velisto/publisher_worker.h"

namespace velisto {

// The program's version, set where its --version takes it from.
inline constexpr int kVersionMajor = VELISTO_VERSION_MAJOR;
inline constexpr int kVersionMinor = VELISTO_VERSION_MINOR;
inline constexpr int kVersionRevision = VELISTO_VERSION_PATCH;

inline constexpr const char* kProgrammaticId = "Velisto.ClassPublisher";

// Sends text to the receiver the handle names; done runs once it was taken (or failed).
// Returns false when nothing was sent.
using TextSender =
    std::function<bool(const QString& handle, const QString& text, std::function<void()> done)>;

class ClassPublisher : public QObject, public platform::BusClassObject, public PublisherCaller {
    Q_OBJECT
public:
    struct Hooks {
        TextSender sendText;
        std::function<void(bool)> showWindow;  // the worker window shown or hidden
        std::function<void()> killForm;        // the worker window unloaded
        std::function<void()> endProcess;      // after ShutDown
    };

    ClassPublisher(PublisherWorker& worker, Hooks hooks, QObject* parent = nullptr);
    ~ClassPublisher() override;

    // Members reached by name.
    QStringList methodNames() const override;
    QStringList propertyNames() const override;
    common::Result<QVariant> invoke(const QString& method, const QVariantList& args) override;
    common::Result<QVariant> property(const QString& name) const override;
    common::Status setProperty(const QString& name, const QVariant& value) override;

    // PublisherCaller
    bool RefreshEnabled() const override { return m_refreshEnabled; }
    bool IsPublished() const override { return m_isPublished; }
    void setIsPublished(bool value) override { m_isPublished = value; }
    void AcceptMsg(const QString& text) override;
    void SetServerList(QString& text) override;

    void ShutDown();
    QString Identity() const { return m_identity; }

private:
    void deliver(const QString& text, std::function<void()> done);
    void endOnce();

    PublisherWorker& m_worker;
    Hooks m_hooks;
    QString m_url;
    QVariant m_refreshPeriod;
    QVariant m_timeout;
    bool m_isPublished = false;
    bool m_refreshEnabled = false;
    QString m_publishString;
    QVariant m_reportHandle;
    QString m_identity;
    QString m_internetIp;
    bool m_visible = false;
    QVariant m_lat;
    QVariant m_lng;
    QVariant m_localPort;
    QVariant m_localName;
    QString m_findIpUrl;
    bool m_blocking = false;
    bool m_ending = false;
};

}  // namespace velisto
