// Average speed and time left of a transfer, from its worker's marks.
#include "pages/files/model/transfer_pace.h"

#include "dcc/pending_file.h"
#include "pages/files/model/file_size_text.h"
#include "settings/ui_messages.h"

#include <algorithm>
#include <cmath>

namespace parlix::pages {

namespace {

// Works out the average speed of a transfer and the time it still needs, as text. The overload
// taking a record reads the worker's marks and reduces them to bytes moved, bytes remaining and
// time elapsed; the other does the arithmetic, and DurationText picks the unit.
std::u16string Number(std::int64_t value)
{
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

std::u16string DurationText(std::int64_t seconds)
{
    using settings::UiMessage;
    if (seconds < 60) return settings::FormatUiMessage(UiMessage::FileSecondsLeft, {Number(seconds)});
    // Rounds up to whole minutes: 61 s gives 120 / 60 = 2 min, and 3541 s gives 60 min, which is
    // then shown as 1 h 0 min.
    const std::int64_t minutes = (seconds + 59) / 60;
    if (minutes < 60) return settings::FormatUiMessage(UiMessage::FileMinutesLeft, {Number(minutes)});
    return settings::FormatUiMessage(UiMessage::FileHoursLeft, {Number(minutes / 60), Number(minutes % 60)});
}

}  // namespace

PaceText PaceOf(std::int64_t moved, std::int64_t remaining, std::chrono::nanoseconds elapsed, bool running)
{
    const double seconds = std::chrono::duration<double>(elapsed).count();
    // Keeps both divisions below from dividing by zero.
    if (moved <= 0 || seconds <= 0.0) return {};
    const double perSecond = static_cast<double>(moved) / seconds;
    PaceText pace;
    pace.speed = settings::FormatUiMessage(settings::UiMessage::FileSpeed,
                                           {FileSizeText(static_cast<std::int64_t>(std::llround(perSecond)))});
    if (running && remaining > 0) {
        // 1000 bytes in 4 s make 250 per second, so 1100 remaining bytes take 4.4 s, shown as 5.
        const double left = std::ceil(static_cast<double>(remaining) / perSecond);
        // A stalled peer would give years: 99 days is as far as it is worth telling.
        pace.left = DurationText(static_cast<std::int64_t>(std::min(left, 86400.0 * 99)));
    }
    return pace;
}

PaceText PaceOf(const dcc::PENDING_FILE& record, std::int64_t now)
{
    const std::int64_t started = record.startedAt.load();
    if (started == 0) return {};
    const std::int64_t ended = record.endedAt.load();
    const bool running = ended == 0;
    const std::int64_t bytes = record.bytesReceived.load();
    // A resume from byte 600 that now stands at 1000 has moved 400.
    const std::int64_t moved = bytes - record.startPosition.load();
    // Held at zero when more arrived than was announced, so no time left is shown.
    const std::int64_t remaining = std::max<std::int64_t>(record.announcedSize - bytes, 0);
    return PaceOf(moved, remaining, std::chrono::nanoseconds((running ? now : ended) - started), running);
}

}  // namespace parlix::pages
