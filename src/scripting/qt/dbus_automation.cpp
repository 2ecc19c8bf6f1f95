// /Parlix and /Parlix/run/N on the session bus: the automation members and properties by hand, so ServerPtr can be write-only.
#include "scripting/qt/dbus_automation.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QVariantMap>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>

#include "scripting/automation_address.h"
#include "scripting/automation_object.h"

namespace parlix::scripting {

namespace {

QString Latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

const QString kPath = Latin1(kSharedObjectPath);
const QString kSharedName = Latin1(kSharedBusName);
const QString kInterface = QStringLiteral("org.parlix.Automation");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

const QString kInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
const QString kFailed = QStringLiteral("org.freedesktop.DBus.Error.Failed");

// Only describes the interface to callers; nothing is dispatched from it. A member added or
// changed here needs the same name and signature in CallMethod or CallProperties, and the reverse.
constexpr auto kIntrospection = R"XML(  <interface name="org.parlix.Automation">
    <method name="Test"/>
    <method name="Alert">
      <arg name="msg" type="s" direction="in"/>
    </method>
    <method name="Arg">
      <arg name="n" type="i" direction="in"/>
      <arg name="value" type="s" direction="out"/>
    </method>
    <method name="Run">
      <arg name="msg" type="s" direction="in"/>
    </method>
    <method name="AddServerText">
      <arg name="msg" type="s" direction="in"/>
    </method>
    <property name="ServerPtr" type="t" access="write"/>
    <property name="Nick" type="s" access="read"/>
  </interface>
)XML";

// The object calls are made on: the most recent one, or (before any script ran) an object
// without session and arguments, which then becomes the most recent.
std::shared_ptr<AutomationObject> Current()
{
    if (auto object = MostRecentAutomationObject()) return object;
    // Such an object has no home session, so its members run directly on the calling thread. A
    // caller can still bind it to a live session by setting ServerPtr.
    return MakeAutomationObject(nullptr, {});
}

// A session handle as a script sends it: "t" as announced, or any other integer type that holds a
// non-negative value (gdbus sends a plain number as "i").
std::optional<std::uint64_t> HandleOf(const QVariant& value)
{
    // Decides by the type that was sent, not by whether QVariant could convert it, so text,
    // doubles and booleans give no handle.
    switch (value.typeId()) {
    case QMetaType::ULongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return value.toULongLong();
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Short:
        // An "i" of 42 gives 42; -1 is turned away here, since the cast would make it
        // 18446744073709551615.
        if (value.toLongLong() >= 0) return static_cast<std::uint64_t>(value.toLongLong());
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

QDBusMessage ResultReply(const QDBusMessage& call, AutomationResult result)
{
    switch (result) {
    case AutomationResult::Ok:
        return call.createReply();
    case AutomationResult::NoSession:
        return call.createErrorReply(kFailed, QStringLiteral("The automation object has no session"));
    case AutomationResult::Refused:
        return call.createErrorReply(kFailed, QStringLiteral("The message could not be shown"));
    }
    // Reached only by a value outside the enumerators, as each case above returns.
    return call.createReply();
}

const std::initializer_list<const char*> kMethods = {"Test", "Alert", "Arg", "Run", "AddServerText"};
const std::initializer_list<const char*> kPropertyNames = {"ServerPtr", "Nick"};
const std::initializer_list<const char*> kPropertyMethods = {"Get", "Set", "GetAll"};

// Member and property names as declared for any letter case: the JavaScript object takes
// "arg" for "Arg", and a shell script calling the bus must not fail where the same line in
// JavaScript works. The names are ASCII, so ASCII folding is all they need.
QString Declared(const QString& name, std::initializer_list<const char*> names)
{
    for (const char* declared : names) {
        if (name.compare(QLatin1String(declared), Qt::CaseInsensitive) == 0) return QLatin1String(declared);
    }
    return name;
}

// A call of a method that does not exist, or of one that exists with other arguments.
QDBusMessage WrongCall(const QDBusMessage& call, std::initializer_list<const char*> methods)
{
    const QString member = Declared(call.member(), methods);
    for (const char* method : methods) {
        if (member == QLatin1String(method)) {
            return call.createErrorReply(kInvalidArgs,
                                         QStringLiteral("%1 takes other arguments than \"%2\"").arg(member, call.signature()));
        }
    }
    return call.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                 QStringLiteral("No method %1").arg(member));
}

QString Text(const QDBusMessage& call, int index)
{
    // An index past the last argument yields an invalid QVariant and so empty text, which lets
    // callers ask before they have checked the signature.
    return call.arguments().value(index).toString();
}

QDBusMessage CallMethod(const QDBusMessage& call, const std::shared_ptr<AutomationObject>& object)
{
    const QString member = Declared(call.member(), kMethods);
    const QString signature = call.signature();
    if (member == QLatin1String("Test") && signature.isEmpty()) return ResultReply(call, object->Test());
    if (member == QLatin1String("Alert") && signature == QLatin1String("s")) {
        return ResultReply(call, object->Alert(Text(call, 0).toStdU16String()));
    }
    if (member == QLatin1String("Arg") && signature == QLatin1String("i")) {
        return call.createReply(QString::fromStdU16String(object->Arg(call.arguments().value(0).toInt())));
    }
    if (member == QLatin1String("Run") && signature == QLatin1String("s")) {
        return ResultReply(call, object->Run(Text(call, 0).toStdU16String()));
    }
    if (member == QLatin1String("AddServerText") && signature == QLatin1String("s")) {
        return ResultReply(call, object->AddServerText(Text(call, 0).toStdU16String()));
    }
    return WrongCall(call, kMethods);
}

QDBusMessage UnknownProperty(const QDBusMessage& call, const QString& name)
{
    return call.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"),
                                 QStringLiteral("No property %1").arg(name));
}

QDBusMessage CallProperties(const QDBusMessage& call, const std::shared_ptr<AutomationObject>& object)
{
    const QString member = Declared(call.member(), kPropertyMethods);
    const QString signature = call.signature();
    if (Text(call, 0) != kInterface) {
        return call.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
                                     QStringLiteral("No interface %1").arg(Text(call, 0)));
    }
    const QString name = Declared(Text(call, 1), kPropertyNames);
    if (member == QLatin1String("GetAll") && signature == QLatin1String("s")) {
        const QVariantMap values{{QStringLiteral("Nick"), QString::fromStdU16String(object->Nick())}};
        return call.createReply(values);
    }
    if (member == QLatin1String("Get") && signature == QLatin1String("ss")) {
        if (name == QLatin1String("Nick")) {
            return call.createReply(QVariant::fromValue(QDBusVariant(QString::fromStdU16String(object->Nick()))));
        }
        if (name == QLatin1String("ServerPtr")) {
            return call.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                                         QStringLiteral("ServerPtr can only be written"));
        }
        return UnknownProperty(call, name);
    }
    if (member == QLatin1String("Set") && signature == QLatin1String("ssv")) {
        if (name == QLatin1String("ServerPtr")) {
            const QVariant value = call.arguments().value(2).value<QDBusVariant>().variant();
            const auto handle = HandleOf(value);
            if (!handle || !object->SetServerPtr(*handle)) {
                return call.createErrorReply(kInvalidArgs, QStringLiteral("ServerPtr: no live session has this handle"));
            }
            return call.createReply();
        }
        if (name == QLatin1String("Nick")) {
            return call.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"),
                                         QStringLiteral("Nick can only be read"));
        }
        return UnknownProperty(call, name);
    }
    return WrongCall(call, kPropertyMethods);
}

// The object a path names: /Parlix the most recent one, /Parlix/run/N the run's own while it
// lasts; null for a run that has ended and for any other path below /Parlix.
std::shared_ptr<AutomationObject> ObjectAt(const QString& path)
{
    if (path == kPath) return Current();
    const auto id = RunIdOfPath(path.toStdString());
    return id ? FindAutomationObject(*id) : nullptr;
}

class AutomationBusObject : public QDBusVirtualObject {
public:
    QString introspect(const QString& path) const override
    {
        return path == kPath || RunIdOfPath(path.toStdString()) ? QString::fromLatin1(kIntrospection) : QString();
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString interface = message.interface();
        if (interface != kProperties && interface != kInterface && !interface.isEmpty()) {
            return false;  // Introspect and the other standard interfaces are the bus library's
        }
        const auto object = ObjectAt(message.path());
        if (!object) {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"),
                                                     QStringLiteral("No object at %1").arg(message.path())));
        } else {
            connection.send(interface == kProperties ? CallProperties(message, object) : CallMethod(message, object));
        }
        return true;
    }
};

std::unique_ptr<AutomationBusObject> g_object;
QString g_instanceName;
bool g_sharedName = false;

}  // namespace

bool StartAutomationBus()
{
    if (g_object) return true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    auto object = std::make_unique<AutomationBusObject>();
    if (!bus.registerVirtualObject(kPath, object.get(), QDBusConnection::SubPath)) return false;
    const QString instance = QString::fromStdString(InstanceBusName());
    if (!bus.registerService(instance)) {
        bus.unregisterObject(kPath);
        return false;
    }
    // Taken by an instance that started earlier: that one keeps serving the callers that know only
    // the shared name, and ours reach us by the instance name they are given.
    g_sharedName = bus.registerService(kSharedName);
    g_instanceName = instance;
    g_object = std::move(object);
    return true;
}

bool OwnsSharedBusName()
{
    return g_object && g_sharedName;
}

void StopAutomationBus()
{
    if (!g_object) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (g_sharedName) bus.unregisterService(kSharedName);
    bus.unregisterService(g_instanceName);
    bus.unregisterObject(kPath, QDBusConnection::UnregisterTree);
    g_object.reset();
    g_sharedName = false;
}

}  // namespace parlix::scripting
