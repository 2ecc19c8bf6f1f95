// Tells screen readers of new chat lines, a few times a second at most however fast they come.
#pragma once

#include <QBasicTimer>
#include <QObject>

#include <chrono>
#include <cstddef>
#include <optional>

namespace parlix::render_qt {

class ChatTextView;

// When an announcement may go out: at once after a quiet spell, otherwise once the gap since the
// last one has passed, taking every line that came meanwhile into that one. A flood of hundreds
// of lines a second would make a screen reader talk for minutes after it ended.
class AnnounceGate {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kGap{400};

    // A line came at now: true when it is to be announced at once; otherwise an announcement is
    // due at DueAt().
    bool Arrived(Clock::time_point now);
    std::optional<Clock::time_point> DueAt() const { return m_due; }
    // The due announcement went out at now.
    void Announced(Clock::time_point now);

private:
    std::optional<Clock::time_point> m_last;
    std::optional<Clock::time_point> m_due;
};

// Sends the view's new lines as text insertions (the polite kind: screen readers read them
// when they have finished what they are saying). Only the newest few lines of a burst are read.
class LineAnnouncer : public QObject {
    Q_OBJECT

public:
    static constexpr std::size_t kMaxLinesRead = 3;

    explicit LineAnnouncer(ChatTextView* view);

    // The view tells of each new line by a plain call: a signal per line would cost a
    // flood more than storing the line does.
    void Arrived(std::size_t line);

signals:
    // The text just given to screen readers (also when none listens, so it can be followed).
    void Announced(const QString& text);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void Announce();

    ChatTextView* m_view;
    AnnounceGate m_gate;
    std::optional<std::size_t> m_firstUnread;  // the oldest line not announced yet
    QBasicTimer m_timer;
};

}  // namespace parlix::render_qt
