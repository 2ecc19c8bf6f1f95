// The stall probe's timers, key events and samples.
#include "app/lib/stall_probe.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace parlix::app {

namespace {

// Marks the probe's own key events: a scan code no keyboard sends.
constexpr quint32 kProbeScanCode = 0x5A17C0DE;
// Bounds the samples kept: hours of ticks would otherwise grow without end.
constexpr std::size_t kMaxSamples = 4'000'000;

}  // namespace

std::unique_ptr<StallProbe> StallProbe::FromEnvironment()
{
    const QString file = qEnvironmentVariable("PARLIX_STALL_PROBE");
    return file.isEmpty() ? nullptr : std::make_unique<StallProbe>(file);
}

StallProbe::StallProbe(QString file) : m_file(std::move(file))
{
    m_ticks.setTimerType(Qt::PreciseTimer);
    m_ticks.setInterval(2);
    connect(&m_ticks, &QTimer::timeout, this, [this] { Tick(); });
    m_keys.setTimerType(Qt::PreciseTimer);
    m_keys.setInterval(10);
    connect(&m_keys, &QTimer::timeout, this, [this] { PostKey(); });
    qApp->installEventFilter(this);
    m_lastTick = Now();
    m_ticks.start();
    m_keys.start();
}

StallProbe::~StallProbe()
{
    qApp->removeEventFilter(this);
    std::FILE* out = std::fopen(m_file.toLocal8Bit().constData(), "w");
    if (!out) return;
    for (const Sample& sample : m_gaps) std::fprintf(out, "tick %lld %lld\n", static_cast<long long>(sample.at), static_cast<long long>(sample.value));
    for (const Sample& sample : m_latencies) {
        std::fprintf(out, "key %lld %lld\n", static_cast<long long>(sample.at), static_cast<long long>(sample.value));
    }
    std::fclose(out);
}

std::int64_t StallProbe::Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void StallProbe::Tick()
{
    const std::int64_t now = Now();
    if (m_gaps.size() < kMaxSamples) m_gaps.push_back({now, (now - m_lastTick) / 1000});
    m_lastTick = now;
}

void StallProbe::PostKey()
{
    QWidget* target = QApplication::focusWidget();
    if (!target) target = QApplication::activeWindow();
    if (!target) return;
    // A Shift press types nothing, so the input line keeps what it holds.
    auto* key = new QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, kProbeScanCode, 0, 0);
    m_posted.push_back(Now());
    QCoreApplication::postEvent(target, key);
}

bool StallProbe::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->nativeScanCode() == kProbeScanCode) {
        // The filter sees the event once per object it passes (widget, then its parents): only
        // the first delivery counts.
        if (event->spontaneous() || m_delivered >= m_posted.size()) return true;
        const std::int64_t now = Now();
        if (m_latencies.size() < kMaxSamples) m_latencies.push_back({now, (now - m_posted[m_delivered]) / 1000});
        ++m_delivered;
        return true;  // the probe's own key goes no further
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace parlix::app
