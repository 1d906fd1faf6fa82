/*
 * Lets one process use another's objects over D-Bus by member name. The server registers a virtual
 * object at a root path: CreateObject on the root makes an object numbered beneath it, and calls
 * to other paths are looked up by that number. The client makes sure the server is running, calls
 * createObject(), and then sends calls and property reads or writes to the path it received.
 * Values travel as variants, wrapped by the sender and unwrapped by the receiver. Report texts go
 * the other way, from sendReportText() to the receiver object each client registers.
 */
#include "platform/bus_class.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <atomic>

#include "platform/process.h"
#include "platform/ui_wait.h"

namespace platform {

namespace {

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kIntrospectableInterface = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QString kErrorPrefix = QStringLiteral("org.radiosuite.BusClass.");

// Ignores case but returns the spelling from the list, so the object is addressed by the name it
// declares itself. Gives an empty string when nothing matches.
QString findName(const QStringList& names, const QString& wanted) {
    for (const QString& n : names)
        if (n.compare(wanted, Qt::CaseInsensitive) == 0)
            return n;
    return {};
}

// Takes off one variant layer; a value that arrived as a plain type passes through unchanged.
QVariant unwrap(const QVariant& v) {
    if (v.userType() == qMetaTypeId<QDBusVariant>())
        return v.value<QDBusVariant>().variant();
    return v;
}

QVariantList unwrapAll(const QVariantList& list) {
    QVariantList out;
    out.reserve(list.size());
    for (const QVariant& v : list)
        out << unwrap(v);
    return out;
}

// A value as it travels: always a variant; an empty value travels as an empty text.
QVariant wrap(const QVariant& v) {
    // D-Bus has no null, so after the trip an unset value and an empty text look the same to the
    // receiver.
    return QVariant::fromValue(QDBusVariant(v.isValid() ? v : QVariant(QString())));
}

// Numbers the receiver paths so that several clients sharing a connection do not collide: the
// first gets /ReportBox/1, the next /ReportBox/2.
std::atomic<int> g_receiverCount{0};

}  // namespace

// Server and client both derive the root path from the id here, so they must use the same rule.
// The part after the last dot is kept and characters not allowed in an object path become
// underscores: "Suite.My-Class" gives "/My_Class", "Suite." gives "/Class", and an id without a
// dot is used whole.
QString busClassFactoryPath(const QString& programmaticId) {
    const int dot = programmaticId.lastIndexOf(QLatin1Char('.'));
    QString leaf = programmaticId.mid(dot + 1);
    for (QChar& c : leaf)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    if (leaf.isEmpty())
        leaf = QStringLiteral("Class");
    return QLatin1Char('/') + leaf;
}

// ---- server ----

class BusClassServer::Handler : public QDBusVirtualObject {
public:
    explicit Handler(BusClassServer& server) : m_server(server) {}
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // The result tells the bus library whether the message was dealt with; on false it applies
        // its own handling.
        return m_server.handle(message, connection);
    }
    QString introspect(const QString& path) const override { return m_server.introspect(path); }

private:
    BusClassServer& m_server;
};

// The root path is computed from m_id, not from the parameter, which has been moved from by then.
// This relies on m_id being declared before m_root.
BusClassServer::BusClassServer(QDBusConnection connection, QString programmaticId, Factory factory,
                               QObject* parent)
    : QObject(parent),
      m_connection(std::move(connection)),
      m_id(std::move(programmaticId)),
      m_root(busClassFactoryPath(m_id)),
      m_factory(std::move(factory)),
      m_handler(std::make_unique<Handler>(*this)) {
    m_creators = new QDBusServiceWatcher(this);
    m_creators->setConnection(m_connection);
    m_creators->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    // A creator that leaves the bus is taken off the watch list, and the signal goes out when the
    // list becomes empty. A later CreateObject fills the list again, so the signal can come more
    // than once.
    connect(m_creators, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString& name) {
        m_creators->removeWatchedService(name);
        if (m_creators->watchedServices().isEmpty())
            Q_EMIT creatorsGone();
    });
    // The bus library tells no one when its connection drops: look now and then.
    m_busCheck = new QTimer(this);
    m_busCheck->setInterval(1000);
    connect(m_busCheck, &QTimer::timeout, this, [this] {
        if (!m_connection.isConnected()) {
            // Stopping the timer keeps a dropped connection from being reported again every
            // second.
            m_busCheck->stop();
            Q_EMIT creatorsGone();
        }
    });
}

BusClassServer::~BusClassServer() {
    // The flag is set as soon as the path is registered, so a start() that failed later, on the
    // bus name, still has its path released.
    if (m_registered)
        m_connection.unregisterObject(m_root, QDBusConnection::UnregisterTree);
}

// The object is registered before the name is claimed: clients wait for the name, and once they
// see it the root must already answer.
common::Status BusClassServer::start() {
    if (!m_connection.isConnected())
        return common::Status::failure(QStringLiteral("no session bus"));
    if (!m_connection.registerVirtualObject(m_root, m_handler.get(), QDBusConnection::SubPath))
        return common::Status::failure(QStringLiteral("cannot register %1").arg(m_root));
    m_registered = true;
    m_busCheck->start();
    if (!m_connection.registerService(m_id))
        return common::Status::failure(QStringLiteral("cannot own the bus name %1").arg(m_id));
    return {};
}

// Returns true once a reply or an error has been sent, and false to leave the message to the bus
// library. Members are tried in a fixed order: the root's CreateObject, the Properties interface,
// methods, then properties called like methods.
bool BusClassServer::handle(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    // Left to the bus library, which answers with introspect().
    if (message.interface() == kIntrospectableInterface)
        return false;
    const QString path = message.path();
    const QString member = message.member();
    auto replyError = [&](const QString& name, const QString& text) {
        connection.send(message.createErrorReply(kErrorPrefix + name, text));
        return true;
    };

    // The interface is not looked at here, so a Properties call on the root also ends as
    // UnknownMember.
    if (path == m_root) {
        if (member.compare(QLatin1String("CreateObject"), Qt::CaseInsensitive) != 0)
            return replyError(QStringLiteral("UnknownMember"), member);
        std::unique_ptr<BusClassObject> object = m_factory ? m_factory() : nullptr;
        if (!object)
            return replyError(QStringLiteral("CreateFailed"), m_id);
        // The object is stored before its path is sent, so the client's next call finds it.
        // Numbers count upwards and are not handed out again when an object is created later.
        const int id = m_nextId++;
        m_objects.emplace(id, std::move(object));
        // For an incoming message service() is the sender's bus name. It is watched once, however
        // many objects that sender creates.
        if (!message.service().isEmpty() && !m_creators->watchedServices().contains(message.service()))
            m_creators->addWatchedService(message.service());
        connection.send(message.createReply(
            QVariant::fromValue(QDBusObjectPath(m_root + QLatin1Char('/') + QString::number(id)))));
        return true;
    }

    bool numberOk = false;
    // With the root "/Scope", the path "/Scope/12" leaves "12" and finds object 12. A deeper path
    // such as "/Scope/12/x" is not a number and is answered with UnknownObject.
    const int id = path.mid(m_root.size() + 1).toInt(&numberOk);
    auto it = numberOk ? m_objects.find(id) : m_objects.end();
    if (it == m_objects.end())
        return replyError(QStringLiteral("UnknownObject"), path);
    BusClassObject& object = *it->second;
    const QVariantList args = unwrapAll(message.arguments());

    if (message.interface() == kPropertiesInterface) {
        if (member == QLatin1String("GetAll") && args.size() == 1) {
            QVariantMap values;
            // A property that cannot be read is left out, so one failure does not cost the caller
            // the others. An empty value becomes an empty text, as in wrap().
            for (const QString& name : object.propertyNames())
                if (const auto value = object.property(name))
                    values.insert(name, value->isValid() ? *value : QVariant(QString()));
            connection.send(message.createReply(QVariant::fromValue(values)));
            return true;
        }
        // The first argument, the interface name, is not checked. The property is looked up before
        // the member is examined, so a bad name gives UnknownProperty whichever of Get or Set was
        // asked for.
        const QString name =
            args.size() >= 2 ? findName(object.propertyNames(), args.at(1).toString()) : QString();
        if (name.isEmpty())
            return replyError(QStringLiteral("UnknownProperty"), args.value(1).toString());
        if (member == QLatin1String("Get") && args.size() == 2) {
            const auto value = object.property(name);
            if (!value)
                return replyError(QStringLiteral("Failed"), value.errorText());
            connection.send(message.createReply(wrap(*value)));
            return true;
        }
        if (member == QLatin1String("Set") && args.size() == 3) {
            const auto status = object.setProperty(name, args.at(2));
            if (!status)
                return replyError(QStringLiteral("Failed"), status.errorText());
            connection.send(message.createReply());
            return true;
        }
        return replyError(QStringLiteral("UnknownMember"), member);
    }

    // Methods come before properties, so when both share a name the method is called. Any
    // interface name other than the two standard ones handled above is accepted.
    if (const QString method = findName(object.methodNames(), member); !method.isEmpty()) {
        const auto result = object.invoke(method, args);
        if (!result)
            return replyError(QStringLiteral("Failed"), result.errorText());
        connection.send(message.createReply(wrap(*result)));
        return true;
    }
    // A property can be used like a method: Gain without arguments reads it, Gain with 5 sets it
    // to 5 and gets an empty reply. Arguments after the first are ignored.
    if (const QString prop = findName(object.propertyNames(), member); !prop.isEmpty()) {
        if (args.isEmpty()) {
            const auto value = object.property(prop);
            if (!value)
                return replyError(QStringLiteral("Failed"), value.errorText());
            connection.send(message.createReply(wrap(*value)));
        } else {
            const auto status = object.setProperty(prop, args.first());
            if (!status)
                return replyError(QStringLiteral("Failed"), status.errorText());
            connection.send(message.createReply());
        }
        return true;
    }
    return replyError(QStringLiteral("UnknownMember"), member);
}

QString BusClassServer::introspect(const QString& path) const {
    const QString interfaceStart = QStringLiteral("  <interface name=\"%1\">\n").arg(m_id.toHtmlEscaped());
    const QString interfaceEnd = QStringLiteral("  </interface>\n");
    if (path == m_root) {
        QString xml = interfaceStart +
                      QStringLiteral(
                          "    <method name=\"CreateObject\">\n"
                          "      <arg name=\"object\" type=\"o\" direction=\"out\"/>\n"
                          "    </method>\n") +
                      interfaceEnd;
        // Child nodes let a browsing tool walk from the root to the objects that exist at this
        // moment.
        for (const auto& entry : m_objects)
            xml += QStringLiteral("  <node name=\"%1\"/>\n").arg(entry.first);
        return xml;
    }
    bool numberOk = false;
    const int id = path.mid(m_root.size() + 1).toInt(&numberOk);
    const auto it = numberOk ? m_objects.find(id) : m_objects.end();
    if (it == m_objects.end())
        return {};
    // Members are late-bound: any arguments go in, one value comes back. The bus library adds the
    // standard interfaces (Properties among them).
    QString xml = interfaceStart;
    for (const QString& method : it->second->methodNames())
        xml += QStringLiteral(
                   "    <method name=\"%1\">\n"
                   "      <arg name=\"result\" type=\"v\" direction=\"out\"/>\n"
                   "    </method>\n")
                   .arg(method.toHtmlEscaped());
    for (const QString& property : it->second->propertyNames())
        xml += QStringLiteral(
                   "    <property name=\"%1\" type=\"v\" access=\"readwrite\">\n"
                   "      <annotation name=\"org.freedesktop.DBus.Property.EmitsChangedSignal\" "
                   "value=\"false\"/>\n"
                   "    </property>\n")
                   .arg(property.toHtmlEscaped());
    xml += interfaceEnd;
    return xml;
}

// ---- report texts ----

bool sendReportText(QDBusConnection connection, const QString& reportHandle, const QString& text,
                    std::function<void()> done) {
    // The handle has the form reportHandle() builds, a bus name and an object path with a space
    // between, such as ":1.42 /ReportBox/1". Anything else is refused, and then done is not
    // called.
    const QStringList parts = reportHandle.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 2 || !parts.at(1).startsWith(QLatin1Char('/')))
        return false;
    QDBusMessage call =
        QDBusMessage::createMethodCall(parts.at(0), parts.at(1), QString(), QStringLiteral("SetText"));
    call << text;
    // The call does not block, so true means only that it was sent. The watcher has no parent and
    // deletes itself when finished; done runs after a reply, an error or the 10-second timeout
    // alike, and needs a running event loop.
    auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(call, 10000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        if (done)
            done();
    });
    return true;
}

// ---- client ----

class BusClassClient::Receiver : public QDBusVirtualObject {
public:
    explicit Receiver(BusClassClient& client) : m_client(client) {}
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        const QVariantList args = unwrapAll(message.arguments());
        if (message.member().compare(QLatin1String("SetText"), Qt::CaseInsensitive) != 0 ||
            args.size() != 1) {
            connection.send(
                message.createErrorReply(kErrorPrefix + QStringLiteral("UnknownMember"), message.member()));
            return true;
        }
        // The reply goes out before the signal, so the sender does not wait for whatever the
        // connected slots do with the text.
        connection.send(message.createReply());
        Q_EMIT m_client.textReceived(args.first().toString());
        return true;
    }
    QString introspect(const QString&) const override { return {}; }

private:
    BusClassClient& m_client;
};

BusClassClient::BusClassClient(QDBusConnection connection, QString programmaticId, QObject* parent)
    : QObject(parent),
      m_connection(std::move(connection)),
      m_id(std::move(programmaticId)),
      m_receiverPath(QStringLiteral("/ReportBox/%1").arg(++g_receiverCount)),
      m_receiver(std::make_unique<Receiver>(*this)) {
    // Registered at construction, so reportHandle() can be passed on before any object has been
    // created.
    m_connection.registerVirtualObject(m_receiverPath, m_receiver.get());
}

BusClassClient::~BusClassClient() {
    m_connection.unregisterObject(m_receiverPath);
}

bool BusClassClient::serverPresent() const {
    auto* iface = m_connection.interface();
    // The interface pointer is null without a bus connection, which counts as no server.
    return iface && iface->isServiceRegistered(m_id).value();
}

bool BusClassClient::serverActivatable() const {
    if (!m_connection.isConnected())
        return false;
    const QDBusMessage reply =
        m_connection.call(QDBusMessage::createMethodCall(
                              QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                              QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames")),
                          QDBus::Block, m_callTimeoutMs);
    // A failed or empty reply counts as not activatable, which sends ensureServer() on to
    // launching the program.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().first().toStringList().contains(m_id);
}

// Returns at once if the name is already owned. Otherwise it tries bus activation and then the
// program, each with its own wait of up to timeoutMs, so a failed activation can nearly double the
// total time.
common::Status BusClassClient::ensureServer(ProcessLauncher& launcher, const QString& program,
                                            const QStringList& arguments, int timeoutMs, UiWait* uiWait) {
    if (!m_connection.isConnected())
        return common::Status::failure(QStringLiteral("no session bus"));
    if (serverPresent())
        return {};
    // With a UiWait the waiting is left to it; without one this thread sleeps in 20 ms steps. The
    // condition is tested before the clock, so it is checked at least once even with a timeout of
    // 0.
    const auto wait = [&](const std::function<bool()>& condition) {
        if (uiWait)
            return uiWait->wait(timeoutMs, condition) == WaitEnd::Condition;
        QElapsedTimer timer;
        timer.start();
        bool held = false;
        while (!(held = condition()) && timer.elapsed() < timeoutMs)
            QThread::msleep(20);
        return held;
    };
    // A bus that knows the name starts the server itself; the program is the way when it cannot.
    if (serverActivatable()) {
        QDBusMessage start = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("StartServiceByName"));
        start << m_id << 0u;
        // Sent without blocking so that wait() governs the waiting; an error reply ends it early.
        // Its result is dropped because the name's presence is what decides, and if it is absent
        // the program is launched next.
        const QDBusPendingCall pending = m_connection.asyncCall(start, timeoutMs);
        (void)wait([&] { return serverPresent() || (pending.isFinished() && pending.isError()); });
        if (serverPresent())
            return {};
    }
    const auto started = launcher.startDetached(program, arguments);
    if (!started)
        return common::Status::failure(started.errorText());
    // A successful launch says only that the process began; the server is usable once it owns its
    // name.
    if (!wait([this] { return serverPresent(); }))
        return common::Status::failure(QStringLiteral("%1 did not appear on the bus").arg(m_id));
    return {};
}

// Blocks until the reply or the timeout. An error reply becomes a failure reading "name: message",
// while a reply without arguments, as Set gives, is a success holding an invalid QVariant.
common::Result<QVariant> BusClassClient::send(const QDBusMessage& message) {
    const QDBusMessage reply = m_connection.call(message, QDBus::Block, m_callTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage)
        return common::Result<QVariant>::failure(reply.errorName() + QStringLiteral(": ") +
                                                 reply.errorMessage());
    const QVariantList args = reply.arguments();
    return args.isEmpty() ? QVariant() : unwrap(args.first());
}

common::Status BusClassClient::createObject() {
    const auto path = send(QDBusMessage::createMethodCall(m_id, busClassFactoryPath(m_id), QString(),
                                                          QStringLiteral("CreateObject")));
    if (!path)
        return common::Status::failure(path.errorText());
    // A reply of another type converts to an empty path, which the next check turns into a
    // failure.
    m_objectPath = path->value<QDBusObjectPath>().path();
    if (m_objectPath.isEmpty())
        return common::Status::failure(QStringLiteral("no object path"));
    return {};
}

// The interface is left empty, which takes the server past its Properties branch to its methods
// and then its properties. Calling a property's name without arguments therefore reads it.
common::Result<QVariant> BusClassClient::call(const QString& member, const QVariantList& args) {
    if (m_objectPath.isEmpty())
        return common::Result<QVariant>::failure(QStringLiteral("no object"));
    QDBusMessage message = QDBusMessage::createMethodCall(m_id, m_objectPath, QString(), member);
    for (const QVariant& a : args)
        message << wrap(a);
    return send(message);
}

common::Result<QVariant> BusClassClient::property(const QString& name) {
    if (m_objectPath.isEmpty())
        return common::Result<QVariant>::failure(QStringLiteral("no object"));
    QDBusMessage message =
        QDBusMessage::createMethodCall(m_id, m_objectPath, kPropertiesInterface, QStringLiteral("Get"));
    // Get expects plain strings for the interface and the property, so these are not wrapped.
    message << m_id << name;
    return send(message);
}

common::Status BusClassClient::setProperty(const QString& name, const QVariant& value) {
    if (m_objectPath.isEmpty())
        return common::Status::failure(QStringLiteral("no object"));
    QDBusMessage message =
        QDBusMessage::createMethodCall(m_id, m_objectPath, kPropertiesInterface, QStringLiteral("Set"));
    // Only the value is wrapped, since Set takes two strings and a variant.
    message << m_id << name << wrap(value);
    const auto reply = send(message);
    if (!reply)
        return common::Status::failure(reply.errorText());
    return {};
}

QString BusClassClient::reportHandle() const {
    // baseService() is the connection's unique name, so texts reach this very process. Neither
    // part contains a space, which lets sendReportText() split them again.
    return m_connection.baseService() + QLatin1Char(' ') + m_receiverPath;
}

}  // namespace platform
