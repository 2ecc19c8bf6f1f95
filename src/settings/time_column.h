// The chat view's time column as the settings keep it: shown or not, and its format.
#pragma once

namespace parlix::settings {

// The formats the column offers, numbered 0 to kTimeFormatCount - 1: "13:05", "13:05:09",
// "1:05 PM" and the locale's own clock (12- or 24-hour, as the language's region has it).
inline constexpr int kTimeFormatCount = 4;

struct TimeColumn {
    bool shown = true;
    int format = 3;
};

// `TimeColumn`: "0" hides the column, any other number shows it, and so does an empty or
// unreadable value (the default). `TimeFormat`: the default (3, the locale's clock) unless it is a known format.
TimeColumn ReadTimeColumn();
// None of the writers save: the caller saves after the change.
void WriteTimeColumnShown(bool shown);
void WriteTimeFormat(int format);

}  // namespace parlix::settings
