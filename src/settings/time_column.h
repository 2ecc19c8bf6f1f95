// The chat view's time column as the settings keep it: shown or not, and its format.
#pragma once

namespace parlix::settings {

// The formats the column offers, numbered 0 to kTimeFormatCount - 1 ("13:05", "13:05:09", "1:05 PM").
inline constexpr int kTimeFormatCount = 3;

struct TimeColumn {
    bool shown = true;
    int format = 0;
};

// `TimeColumn`: "0" hides the column, any other number shows it, and so does an empty or
// unreadable value (the default). `TimeFormat`: the default 0 unless it is a known format.
TimeColumn ReadTimeColumn();
// None of the writers save: the caller saves after the change.
void WriteTimeColumnShown(bool shown);
void WriteTimeFormat(int format);

}  // namespace parlix::settings
