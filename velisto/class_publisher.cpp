/*
 * Turns names sent by a bus caller into work: invoke maps method names to worker calls, and
 * setProperty stores a value and, where the worker uses it, copies it there at once. The worker
 * answers later through the PublisherCaller methods, so a network result arrives as a text at the
 * report handle, not as the return value of invoke. The texts leave through deliver. The published
 * and refresh flags live here, and the worker asks for them on its keep-alive ticks.
 */
#include "velisto/class_publisher.h"

#include <QTimer>

#include "common/number_text.h"
#include "velisto/publisher_text.h"

namespace velisto {

namespace {

// Each name needs a branch in invoke with the same spelling and case; without one the call ends in
// the unknown member failure.
const QStringList kMethods = {QStringLiteral("GetWebPage"),    QStringLiteral("GetInternetIP"),
                              QStringLiteral("GetServerList"), QStringLiteral("SetServerList"),
                              QStringLiteral("Publish"),       QStringLiteral("UnPublish"),
                              QStringLiteral("RefreshServer"), QStringLiteral("AcceptMsg"),
                              QStringLiteral("ShutDown"),      QStringLiteral("KillForm")};

const QStringList kProperties = {
    QStringLiteral("Blocking"),     QStringLiteral("FindIPurl"),     QStringLiteral("LocalName"),
    QStringLiteral("LocalPort"),    QStringLiteral("Lng"),           QStringLiteral("Lat"),
    QStringLiteral("Visible"),      QStringLiteral("InternetIP"),    QStringLiteral("Identity"),
    QStringLiteral("ReportHandle"), QStringLiteral("PublishString"), QStringLiteral("RefreshEnabled"),
    QStringLiteral("IsPublished"),  QStringLiteral("Timeout"),       QStringLiteral("RefreshPeriod"),
    QStringLiteral("URL")};

const QString kShutdownText = QStringLiteral("Shutting Down Velisto.");
constexpr int kShutdownDeliveryMs = 2000;

bool yesNo(const QVariant& v) {
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.compare(common::boolText(true), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(common::boolText(false), Qt::CaseInsensitive) == 0 || s.isEmpty())
            return false;
        return s.toDouble() != 0.0;
    }
    return v.toBool();
}

}  // namespace

ClassPublisher::ClassPublisher(PublisherWorker& worker, Hooks hooks, QObject* parent)
    : QObject(parent), m_worker(worker), m_hooks(std::move(hooks)) {
    m_blocking = false;
    m_worker.iBlocking = false;
    m_identity = QStringLiteral("Velisto ") + versionText(kVersionMajor, kVersionMinor, kVersionRevision);
    m_worker.setVersion(kVersionMajor, kVersionMinor, kVersionRevision);
    m_worker.SetCaller(this);
}

ClassPublisher::~ClassPublisher() {
    // The worker must outlive this object; without this call its keep-alive timer or a late reply
    // would go through a dangling pointer.
    m_worker.SetCaller(nullptr);
}

QStringList ClassPublisher::methodNames() const {
    return kMethods;
}
QStringList ClassPublisher::propertyNames() const {
    return kProperties;
}

// For the network methods, success means that the call was passed on, not that the request worked;
// the outcome comes later through AcceptMsg or SetServerList.
common::Result<QVariant> ClassPublisher::invoke(const QString& method, const QVariantList& args) {
    using R = common::Result<QVariant>;
    if (method == QLatin1String("GetWebPage")) {
        if (args.isEmpty())
            return R::failure(QStringLiteral("GetWebPage needs an address"));
        // Both values go in before the call, because the worker copies them into the job when a
        // page request is posted. The tag comes back in the reply, so a caller can match pages to
        // requests.
        m_worker.iTag = args.size() > 1 ? args.at(1).toString() : QString();
        m_worker.iWebPageURL = args.at(0).toString();
        m_worker.uGetWebPage();
        return QVariant(args.at(0).toString());
    }
    if (method == QLatin1String("GetInternetIP")) {
        m_worker.uGetInternetIP();
        return QVariant(QString());
    }
    if (method == QLatin1String("GetServerList")) {
        m_worker.uGetServerList();
        return QVariant();
    }
    if (method == QLatin1String("SetServerList") || method == QLatin1String("AcceptMsg")) {
        if (args.isEmpty())
            return R::failure(method + QStringLiteral(" needs a text"));
        QString text = args.at(0).toString();
        if (method == QLatin1String("SetServerList"))
            SetServerList(text);
        else
            AcceptMsg(text);
        return QVariant(text);
    }
    if (method == QLatin1String("Publish")) {
        m_worker.uPublish(false);
        return QVariant();
    }
    if (method == QLatin1String("UnPublish")) {
        m_worker.uUnPublish();
        return QVariant();
    }
    if (method == QLatin1String("RefreshServer")) {
        m_worker.uRefreshServer();
        return QVariant();
    }
    if (method == QLatin1String("ShutDown")) {
        ShutDown();
        return QVariant();
    }
    if (method == QLatin1String("KillForm")) {
        if (m_hooks.killForm)
            m_hooks.killForm();
        return QVariant();
    }
    return R::failure(QStringLiteral("unknown member ") + method);
}

common::Result<QVariant> ClassPublisher::property(const QString& name) const {
    if (name == QLatin1String("Blocking"))
        return QVariant(m_worker.iBlocking);
    if (name == QLatin1String("FindIPurl"))
        return QVariant(m_findIpUrl);
    if (name == QLatin1String("LocalName"))
        return m_localName;
    if (name == QLatin1String("LocalPort"))
        return m_localPort;
    if (name == QLatin1String("Lng"))
        return m_lng;
    if (name == QLatin1String("Lat"))
        return m_lat;
    if (name == QLatin1String("Visible"))
        return QVariant(m_visible);
    // Taken from the worker, not from m_internetIp: a finished address lookup updates the worker's
    // copy alone.
    if (name == QLatin1String("InternetIP"))
        return QVariant(m_worker.iInternetIP);
    if (name == QLatin1String("Identity"))
        return QVariant(m_identity);
    if (name == QLatin1String("PublishString"))
        return QVariant(m_publishString);
    if (name == QLatin1String("RefreshEnabled"))
        return QVariant(m_refreshEnabled);
    if (name == QLatin1String("IsPublished"))
        return QVariant(m_isPublished);
    if (name == QLatin1String("Timeout"))
        return m_timeout;
    if (name == QLatin1String("RefreshPeriod"))
        return m_refreshPeriod;
    if (name == QLatin1String("URL"))
        return QVariant(m_url);
    return common::Result<QVariant>::failure(name + QStringLiteral(" cannot be read"));
}

// Values without a fixed type are stored as the QVariant given, so property returns them in the
// type they came in. The worker reads its copies when a request starts, so a change also affects
// requests still waiting.
common::Status ClassPublisher::setProperty(const QString& name, const QVariant& value) {
    if (name == QLatin1String("Blocking")) {
        m_blocking = yesNo(value);
        m_worker.iBlocking = m_blocking;
    } else if (name == QLatin1String("FindIPurl")) {
        m_findIpUrl = value.toString();
        m_worker.iFindIPurl = m_findIpUrl;
    } else if (name == QLatin1String("LocalName")) {
        m_localName = value;
        m_worker.iLocalName = value.toString();
    } else if (name == QLatin1String("LocalPort")) {
        m_localPort = value;
        m_worker.SetLocalServerPort(value);
    } else if (name == QLatin1String("Lng")) {
        m_lng = value;
        m_worker.iLng = value;
    } else if (name == QLatin1String("Lat")) {
        m_lat = value;
        m_worker.iLat = value;
    } else if (name == QLatin1String("Visible")) {
        m_visible = yesNo(value);
        if (m_hooks.showWindow)
            m_hooks.showWindow(m_visible);
    } else if (name == QLatin1String("InternetIP")) {
        m_internetIp = value.toString();
        m_worker.iInternetIP = m_internetIp;
    } else if (name == QLatin1String("ReportHandle")) {
        m_reportHandle = value;
    } else if (name == QLatin1String("PublishString")) {
        m_publishString = value.toString();
        m_worker.iPublishString = m_publishString;
    } else if (name == QLatin1String("RefreshEnabled")) {
        // Not copied to the worker, which asks RefreshEnabled and IsPublished itself; the second
        // one decides between a refresh and a new login.
        m_refreshEnabled = yesNo(value);
    } else if (name == QLatin1String("IsPublished")) {
        m_isPublished = yesNo(value);
    } else if (name == QLatin1String("Timeout")) {
        m_timeout = value;
    } else if (name == QLatin1String("RefreshPeriod")) {
        m_refreshPeriod = value;
    } else if (name == QLatin1String("URL")) {
        m_url = value.toString();
        m_worker.iURL = m_url;
    } else {
        return common::Status::failure(name + QStringLiteral(" cannot be written"));
    }
    return {};
}

// done runs in either case: through the sender once the text is taken, or here at once when there
// is no receiver or the sender returns false. A sender that returns false must therefore not call
// done itself.
void ClassPublisher::deliver(const QString& text, std::function<void()> done) {
    const QString handle = m_reportHandle.toString().trimmed();
    const bool sent = !handle.isEmpty() && handle != QLatin1String("0") && m_hooks.sendText &&
                      m_hooks.sendText(handle, text, done);
    if (!sent && done)
        done();
}

void ClassPublisher::AcceptMsg(const QString& text) {
    deliver(text, {});
}

void ClassPublisher::SetServerList(QString& text) {
    // The header may precede the search: it holds neither "|" nor "<br>", so it lands in the time
    // field of the first record and leaves name and port alone. The flag is set both ways: if this
    // server is missing from the list, the next keep-alive request is a login.
    text = QStringLiteral("iGETSERVERLIST = \r\n") + text;
    m_isPublished = listHasServer(text, m_localName.toString(), portText(m_localPort));
    AcceptMsg(text);
}

void ClassPublisher::ShutDown() {
    // The text reaches the caller before the process ends; a silent receiver cannot hold it up.
    QTimer::singleShot(kShutdownDeliveryMs, this, [this] { endOnce(); });
    // With no receiver, done runs inside deliver. The zero delay puts endOnce off until control is
    // back in the event loop, so killForm has run by then.
    deliver(kShutdownText, [this] { QTimer::singleShot(0, this, [this] { endOnce(); }); });
    if (m_hooks.killForm)
        m_hooks.killForm();
}

void ClassPublisher::endOnce() {
    // Both timers can fire: if the text is taken after 300 ms, the one set for 2000 ms may still
    // follow and must not end the process twice.
    if (m_ending)
        return;
    m_ending = true;
    if (m_hooks.endProcess)
        m_hooks.endProcess();
}

}  // namespace velisto
