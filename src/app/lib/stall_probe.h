// StallProbe: how long the UI thread is away while the program works, for the flood benchmark.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <vector>

namespace parlix::app {

// Only when tools/bench_flood asks for it (PARLIX_STALL_PROBE=<file>); nothing of it runs
// otherwise. Two kinds of sample, each with its steady-clock time (the system-wide monotonic
// clock, so the benchmark can keep those of its flood):
//   tick <ns> <gap us>      a precise 2 ms timer's gap since its last tick
//   key <ns> <latency us>   a key event posted to the focused widget every 10 ms, from its post
//                           until the event loop delivered it
// written to the file when the probe ends (at exit).
class StallProbe : public QObject {
public:
    static std::unique_ptr<StallProbe> FromEnvironment();
    explicit StallProbe(QString file);
    ~StallProbe() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Sample {
        std::int64_t at;     // ns, steady clock
        std::int64_t value;  // us
    };
    static std::int64_t Now();
    void Tick();
    void PostKey();

    QString m_file;
    QTimer m_ticks;
    QTimer m_keys;
    std::int64_t m_lastTick = 0;
    std::vector<Sample> m_gaps;
    std::vector<Sample> m_latencies;
    std::vector<std::int64_t> m_posted;  // post times of keys not delivered yet, oldest first
    std::size_t m_delivered = 0;
};

}  // namespace parlix::app
