// Starting and stopping gnome-keyring-daemon for a test, and asking the Secret Service directly.
#include "settings_qt/secret_service_daemon.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMap>
#include <QThread>

#include <csignal>

namespace {

// A secret as the Secret Service carries it: (session, parameters, value, content type).
struct WireSecret {
    // Field order is part of the wire format: both stream operators below go through the members
    // in this order, which gives the D-Bus signature (oayays).
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

// Qt needs this operator and the extracting one below before the type can be registered with
// qDBusRegisterMetaType, as UnlockLogin does.
QDBusArgument& operator<<(QDBusArgument& argument, const WireSecret& secret)
{
    // The structure markers make the four members travel as one struct argument; without them they
    // would be four separate arguments.
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, WireSecret& secret)
{
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

}  // namespace

Q_DECLARE_METATYPE(WireSecret)

namespace parlix::test {

namespace {

const QString kName = QStringLiteral("org.freedesktop.secrets");
const QString kPath = QStringLiteral("/org/freedesktop/secrets");

// Blocks until the service answers or the call fails. A failure comes back as a message whose type
// is not ReplyMessage, so callers check the type before they read arguments.
QDBusMessage Ask(const QString& path, const QString& interface, const QString& method, const QVariantList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kName, path, interface, method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call);
}

QVariant Property(const QString& path, const QString& interface, const QString& name)
{
    const QDBusMessage reply =
        Ask(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {interface, name});
    // An invalid variant stands for a failed call; callers convert it to an empty list or an empty
    // string.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    // Properties.Get wraps its result in a D-Bus variant, so the inner value has to be taken out
    // before it can be cast.
    return qdbus_cast<QDBusVariant>(reply.arguments().at(0)).variant();
}

// Waits until the name is owned (or not); the daemon needs a moment to register.
bool WaitForService(bool running)
{
    // 200 tries with 25 ms between them give up after about five seconds, plus the time the bus
    // calls take.
    for (int i = 0; i < 200; ++i) {
        if (SecretServiceRuns() == running) return true;
        QThread::msleep(25);
    }
    return false;
}

}  // namespace

bool SecretServiceRuns()
{
    // This asks the bus itself, not the service, so it does not start one. A failed query reads as
    // false.
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(kName).value();
}

SecretServiceDaemon::SecretServiceDaemon(std::filesystem::path home, QString password)
    : m_home(std::move(home)), m_password(std::move(password))
{
}

SecretServiceDaemon::~SecretServiceDaemon() { Stop(); }

bool SecretServiceDaemon::Start()
{
    const QString home = QString::fromStdString(m_home.string());
    // The run folder must exist before the daemon starts, since it becomes the runtime directory
    // and the control directory lies under it.
    std::filesystem::create_directories(m_home / "run");
    // The XDG rules want a runtime directory that only its owner can enter.
    std::filesystem::permissions(m_home / "run", std::filesystem::perms::owner_all);
    // Starting from the test's own environment passes on a session bus address set there, so that
    // the daemon registers on the bus that Ask talks to.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    environment.remove(QStringLiteral("DISPLAY"));
    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(environment);
    // The daemon's errors show up among the test's output, while its standard output is discarded.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->setStandardOutputFile(QProcess::nullDevice());
    // --unlock reads the login keyring's password from standard input, creating the keyring
    // with it the first time.
    m_process->start(QStringLiteral("gnome-keyring-daemon"),
                     {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets"),
                      QStringLiteral("--control-directory=") + home + QStringLiteral("/run/keyring")});
    // On failure m_process stays set but is not running; Stop then skips the signal and only
    // clears it.
    if (!m_process->waitForStarted()) return false;
    // Without an event loop here the bytes leave only on an explicit wait.
    m_process->write(m_password.toUtf8());
    m_process->waitForBytesWritten();
    // End of input tells the daemon that the password is complete. No newline is sent, so none can
    // become part of it.
    m_process->closeWriteChannel();
    return WaitForService(true);
}

void SecretServiceDaemon::Stop()
{
    // Makes a second call harmless, such as the destructor's after an explicit Stop.
    if (!m_process) return;
    // The process id is 0 once the process has ended, and kill with 0 would signal the test's own
    // process group.
    if (m_process->state() != QProcess::NotRunning) {
        ::kill(static_cast<pid_t>(m_process->processId()), SIGTERM);
        m_process->waitForFinished();
    }
    m_process.reset();
    // A Start that follows at once could otherwise see the old daemon's name and return true too
    // early.
    WaitForService(false);
}

bool SecretServiceDaemon::LockAll()
{
    const QVariant collections =
        Property(kPath, QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Collections"));
    // A property that could not be read becomes an empty list here, which makes the result below
    // false.
    const auto paths = qdbus_cast<QList<QDBusObjectPath>>(collections);
    const QDBusMessage reply = Ask(kPath, QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"),
                                   {QVariant::fromValue(paths)});
    return reply.type() == QDBusMessage::ReplyMessage && !paths.isEmpty();
}

bool SecretServiceDaemon::UnlockLogin() const
{
    // Must run before the secret is put into a call, because Qt can only marshal registered types.
    qDBusRegisterMetaType<WireSecret>();
    // A plain session on this connection carries the password (only ever on the private bus).
    const QDBusMessage session = Ask(kPath, QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("OpenSession"),
                                     {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
    // OpenSession answers with an output value and then the session's path, hence two arguments
    // and index 1 below.
    if (session.type() != QDBusMessage::ReplyMessage || session.arguments().size() < 2) return false;
    const WireSecret secret{qdbus_cast<QDBusObjectPath>(session.arguments().at(1)), {}, m_password.toUtf8(),
                            QStringLiteral("text/plain")};
    const QDBusMessage reply =
        Ask(kPath, QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
            QStringLiteral("UnlockWithMasterPassword"),
            {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/collection/login"))),
             QVariant::fromValue(secret)});
    return reply.type() == QDBusMessage::ReplyMessage;
}

QStringList SecretServiceDaemon::Labels()
{
    // The Secret Service's attributes are a{ss}.
    static const QMetaType registered = qDBusRegisterMetaType<QMap<QString, QString>>();
    Q_UNUSED(registered);
    // SearchItems returns the items that carry this attribute with this value; entries stored
    // under another schema are left out.
    QMap<QString, QString> attributes;
    attributes.insert(QStringLiteral("xdg:schema"), QStringLiteral("org.qt.keychain"));
    const QDBusMessage reply = Ask(kPath, QStringLiteral("org.freedesktop.Secret.Service"),
                                   QStringLiteral("SearchItems"), {QVariant::fromValue(attributes)});
    QStringList labels;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) return labels;
    // The reply holds two lists, first the unlocked items and then the locked ones; both are read,
    // so locking does not hide an entry from the search.
    for (int list = 0; list < 2; ++list) {
        for (const QDBusObjectPath& item : qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(list))) {
            labels << Property(item.path(), QStringLiteral("org.freedesktop.Secret.Item"), QStringLiteral("Label")).toString();
        }
    }
    // Sorting makes the result independent of the order in which the service lists its items.
    labels.sort();
    return labels;
}

}  // namespace parlix::test
