// The speed column's texts: average speed, and the time left while a transfer runs.
#include "pages/files/model/transfer_pace.h"

#include <gtest/gtest.h>

#include "settings/settings_store.h"
#include "settings/ui_strings.h"
#include "support/temp_dir.h"

namespace parlix::pages {
namespace {

// PaceOf() gives the average speed so far and the time the rest would take at that speed: 3 MB in
// 2 s is 1.5 MB/s, so 6 MB more take 4 s. The settings are loaded with lang 9 first, because the
// expected texts are English.
TEST(TransferPace, SpeedAndTimeLeft)
{
    test::TempDir folder;
    folder.Write(settings::kSettingsFileName, "<e lang=\"9\" />");
    settings::LoadSettings(folder.File(settings::kSettingsFileName));
    settings::ResetLanguageCache();
    using std::chrono::seconds;
    // Time left is rounded up: 1001 bytes at 1000 a second give 2 s, and 150 s give 3 min. Very
    // long times stop at 2376 h. Once a transfer has ended no time is shown, even with 500 bytes
    // missing, and without moved bytes or elapsed time both texts are empty.
    const struct {
        const char* name;
        std::int64_t moved;
        std::int64_t remaining;
        std::chrono::nanoseconds elapsed;
        bool running;
        std::u16string speed;
        std::u16string left;
    } cases[] = {
        {"running", 3 * 1024 * 1024, 6 * 1024 * 1024, seconds(2), true, u"1.5 MB/s", u"4 s left"},
        {"left_rounded_up", 1000, 1001, seconds(1), true, u"1000 bytes/s", u"2 s left"},
        {"minutes", 1024, 1024 * 150, seconds(1), true, u"1.0 KB/s", u"3 min left"},
        {"hours", 1024, 1024 * 3600 * 2 + 1024 * 300, seconds(1), true, u"1.0 KB/s", u"2 h 5 min left"},
        {"stalled_for_ever_is_capped", 1, std::int64_t{1} << 50, seconds(1000), true, u"0 bytes/s", u"2376 h 0 min left"},
        {"ended_shows_no_time_left", 10 * 1024, 0, seconds(10), false, u"1.0 KB/s", u""},
        {"ended_early_shows_no_time_left", 10 * 1024, 500, seconds(10), false, u"1.0 KB/s", u""},
        {"nothing_moved_yet", 0, 100, seconds(1), true, u"", u""},
        {"no_time_passed", 100, 100, seconds(0), true, u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PaceText pace = PaceOf(c.moved, c.remaining, c.elapsed, c.running);
        EXPECT_EQ(pace.speed, c.speed);
        EXPECT_EQ(pace.left, c.left);
    }
}

}  // namespace
}  // namespace parlix::pages
