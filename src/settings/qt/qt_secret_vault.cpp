// Keychain jobs run on the keyring thread, their answers mapped to the vault's statuses.
#include "settings/qt/qt_secret_vault.h"

#include "settings/qt/keyring_thread.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QMap>
#include <qt6keychain/keychain.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace parlix::settings_qt {

namespace {

using settings::VaultEntry;
using settings::VaultRead;
using settings::VaultStatus;

// Each vault call becomes one keychain job that its caller waits for. RunJob posts StartJob to the
// keyring thread and sleeps on a shared Answer until the job's finished handler or an early
// failure fills it, or the wait runs out. Write, Read and Remove differ only in the job they have
// made. Direct D-Bus calls fill in around the library: a check before the job that a keyring
// service exists, and after some errors a query whether a lock was the cause.
const QString kSecretsName = QStringLiteral("org.freedesktop.secrets");
const QString kSecretsPath = QStringLiteral("/org/freedesktop/secrets");
const QString kSecretsService = QStringLiteral("org.freedesktop.Secret.Service");

// The answer of one job, handed from the keyring thread to the waiting caller.
struct Answer {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<VaultRead> read;

    // Runs on the keyring thread. The value is set under the mutex so the waiter sees it whole,
    // and the mutex is released before the wake-up so the waiter need not block on it again.
    void Give(VaultRead value)
    {
        {
            std::lock_guard lock(mutex);
            read = std::move(value);
        }
        done.notify_all();
    }
};

// The length is passed along, so a null byte inside the text does not cut it short.
QString Text(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

// Whether some keyring the library can use runs or can be started on the session bus.
bool ServiceThere()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // interface() is null on a bus that is not connected, so both are checked before the queries
    // below use it.
    if (!bus.isConnected() || !bus.interface()) return false;
    const QStringList names{kSecretsName, QStringLiteral("org.kde.kwalletd5"), QStringLiteral("org.kde.kwalletd")};
    for (const QString& name : names) {
        if (bus.interface()->isServiceRegistered(name).value()) return true;
    }
    // A keyring that is not running yet still counts when the bus can start it on demand.
    const QStringList startable = bus.interface()->activatableServiceNames().value();
    for (const QString& name : names) {
        if (startable.contains(name)) return true;
    }
    return false;
}

// Blocks the calling thread until the reply comes. A failed call also returns a message, of type
// ErrorMessage, so callers check the type before reading arguments.
QDBusMessage AskSecrets(const QString& interface, const QString& method, const QVariantList& arguments,
                        const QString& path = kSecretsPath)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kSecretsName, path, interface, method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call);
}

// A locked keyring answers a lookup as if the entry were missing; the Secret Service's search
// tells the two apart (the keychain library files an entry under "user" = key, "server" = the
// service, which is the label here).
bool EntryLocked(const VaultEntry& entry)
{
    // The Secret Service's attributes are a{ss}.
    static const QMetaType registered = qDBusRegisterMetaType<QMap<QString, QString>>();
    Q_UNUSED(registered);
    QMap<QString, QString> attributes;
    attributes.insert(QStringLiteral("user"), Text(entry.id));
    attributes.insert(QStringLiteral("server"), Text(entry.label));
    const QDBusMessage reply = AskSecrets(kSecretsService, QStringLiteral("SearchItems"), {QVariant::fromValue(attributes)});
    // SearchItems answers with two lists, unlocked items first and locked ones second, hence the
    // size check before at(1). A failed search counts as not locked, which leaves the caller with
    // NotFound.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) return false;
    return !qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(1)).isEmpty();
}

// Whether the collection new entries go to is locked.
bool DefaultCollectionLocked()
{
    const QDBusMessage alias = AskSecrets(kSecretsService, QStringLiteral("ReadAlias"), {QStringLiteral("default")});
    if (alias.type() != QDBusMessage::ReplyMessage || alias.arguments().isEmpty()) return false;
    const QString path = qdbus_cast<QDBusObjectPath>(alias.arguments().at(0)).path();
    // The path "/" is how the Secret Service says that no collection has this alias; there is then
    // nothing to ask for its lock state.
    if (path.isEmpty() || path == QStringLiteral("/")) return false;
    const QDBusMessage locked =
        AskSecrets(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                   {QStringLiteral("org.freedesktop.Secret.Collection"), QStringLiteral("Locked")}, path);
    if (locked.type() != QDBusMessage::ReplyMessage || locked.arguments().isEmpty()) return false;
    // Properties.Get wraps its result in a D-Bus variant, so the boolean is unwrapped in two
    // steps.
    return qdbus_cast<QDBusVariant>(locked.arguments().at(0)).variant().toBool();
}

VaultRead Failure(VaultStatus status, const QString& reason) { return VaultRead{status, {}, Utf8(reason)}; }

VaultRead MapError(QKeychain::Job& job, const VaultEntry& entry)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return VaultRead{VaultStatus::Stored, {}, {}};
    case QKeychain::EntryNotFound:
        if (EntryLocked(entry)) return Failure(VaultStatus::Refused, QStringLiteral("locked"));
        return Failure(VaultStatus::NotFound, job.errorString());
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return Failure(VaultStatus::Refused, job.errorString());
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return Failure(VaultStatus::NoService, job.errorString());
    default:
        // The library has no error code of its own for a locked collection here, so the state is
        // asked for: locked gives Refused, unlocked or unknown gives Failed, both with the
        // library's own words.
        if (DefaultCollectionLocked()) return Failure(VaultStatus::Refused, job.errorString());
        return Failure(VaultStatus::Failed, job.errorString());
    }
}

// Runs on the keyring thread: makes the job, starts it and gives its answer when it finishes.
using JobMaker = std::function<QKeychain::Job*()>;

void StartJob(const JobMaker& make, const VaultEntry& entry, const std::shared_ptr<Answer>& answer)
{
    if (!ServiceThere()) {
        answer->Give(Failure(VaultStatus::NoService, QStringLiteral("no Secret Service")));
        return;
    }
    // Made here rather than by the caller, so that the job object belongs to the keyring thread
    // and its event loop.
    QKeychain::Job* job = make();
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    job->setKey(Text(entry.id));
    // Connected before start() so the end of the job cannot be missed. The handler holds copies of
    // entry and answer, which stay valid when the caller has already given up waiting.
    QObject::connect(job, &QKeychain::Job::finished, job, [entry, answer](QKeychain::Job* finished) {
        VaultRead read = MapError(*finished, entry);
        if (read.status == VaultStatus::Stored) {
            // Only a read job carries a secret back; for a write or a removal the cast gives null
            // and secret stays empty.
            if (auto* reading = qobject_cast<QKeychain::ReadPasswordJob*>(finished)) {
                read.secret = reading->binaryData().toStdString();
            }
        }
        answer->Give(std::move(read));
    });
    job->start();
}

// Must not be called on the keyring thread itself: it would block the event loop that has to run
// the task, and end in the timeout.
VaultRead RunJob(JobMaker make, const VaultEntry& entry, std::chrono::milliseconds wait)
{
    auto answer = std::make_shared<Answer>();
    if (!KeyringThread::Post([make = std::move(make), entry, answer] { StartJob(make, entry, answer); })) {
        return Failure(VaultStatus::NoService, QStringLiteral("no application"));
    }
    std::unique_lock lock(answer->mutex);
    // The time counts from here and includes any delay before the task starts. The predicate is
    // tested before sleeping, so an answer given already is not missed, and again after each
    // wake-up, so a spurious one does no harm.
    if (!answer->done.wait_for(lock, wait, [&] { return answer->read.has_value(); })) {
        return Failure(VaultStatus::Failed, QStringLiteral("no answer in time"));
    }
    return std::move(*answer->read);
}

}  // namespace

QtSecretVault::QtSecretVault(std::chrono::milliseconds wait) : m_wait(wait) {}

VaultRead QtSecretVault::Write(const VaultEntry& entry, std::string_view secret)
{
    const QString label = Text(entry.label);
    // A copy, since secret is only a view and the queued task can outlive this call after a
    // timeout.
    const QByteArray bytes(secret.data(), static_cast<qsizetype>(secret.size()));
    return RunJob(
        [label, bytes] {
            auto* job = new QKeychain::WritePasswordJob(label);
            job->setTextData(QString::fromUtf8(bytes));
            return job;
        },
        entry, m_wait);
}

VaultRead QtSecretVault::Read(const VaultEntry& entry)
{
    const QString label = Text(entry.label);
    return RunJob([label] { return new QKeychain::ReadPasswordJob(label); }, entry, m_wait);
}

VaultRead QtSecretVault::Remove(const VaultEntry& entry)
{
    const QString label = Text(entry.label);
    return RunJob([label] { return new QKeychain::DeletePasswordJob(label); }, entry, m_wait);
}

}  // namespace parlix::settings_qt
