// The "Parlix" object's members as JavaScript sees them.
#include "scripting/qt/js_automation.h"

#include <QJSEngine>

#include <cmath>
#include <optional>

#include "commands/script_run.h"

namespace parlix::scripting {

namespace {

// A session handle from a script: a whole non-negative number below 2^64, or its decimal text.
std::optional<std::uint64_t> HandleOf(const QJSValue& value)
{
    if (value.isString()) {
        bool ok = false;
        const auto handle = value.toString().toULongLong(&ok);
        return ok ? std::optional(handle) : std::nullopt;
    }
    if (!value.isNumber()) return std::nullopt;
    const double number = value.toNumber();
    if (!(number >= 0) || number != std::floor(number) || number >= 18446744073709551616.0) return std::nullopt;
    return static_cast<std::uint64_t>(number);
}

}  // namespace

JsAutomation::JsAutomation(QJSEngine& engine, std::shared_ptr<AutomationObject> object)
    : m_engine(engine), m_object(std::move(object))
{
}

void JsAutomation::Test()
{
    Check(m_object->Test());
}

void JsAutomation::Alert(const QString& message)
{
    Check(m_object->Alert(message.toStdU16String()));
}

QString JsAutomation::Arg(int n) const
{
    return QString::fromStdU16String(m_object->Arg(n));
}

void JsAutomation::Run(const QString& line)
{
    Check(m_object->Run(line.toStdU16String()));
    // A script that calls Run in a loop after its run has spent its lines would go on forever.
    if (commands::ScriptRunSpent()) m_engine.setInterrupted(true);
}

void JsAutomation::AddServerText(const QString& text)
{
    Check(m_object->AddServerText(text.toStdU16String()));
}

void JsAutomation::SetServerPtr(const QJSValue& handle)
{
    const auto value = HandleOf(handle);
    if (!value || !m_object->SetServerPtr(*value)) {
        m_engine.throwError(QJSValue::RangeError, QStringLiteral("ServerPtr: no live session has this handle"));
    }
}

QString JsAutomation::Nick() const
{
    return QString::fromStdU16String(m_object->Nick());
}

void JsAutomation::Check(AutomationResult result)
{
    switch (result) {
    case AutomationResult::Ok:
        return;
    case AutomationResult::NoSession:
        m_engine.throwError(QStringLiteral("The script has no session"));
        return;
    case AutomationResult::Refused:
        m_engine.throwError(QStringLiteral("The message could not be shown"));
        return;
    }
}

}  // namespace parlix::scripting
