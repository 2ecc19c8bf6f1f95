// LineTime: when a shown line happened, as milliseconds since 1970-01-01 00:00 UTC.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace parlix::engine {

using LineTime = std::int64_t;

// The current time.
LineTime NowLineTime();

// A server-time tag value, "YYYY-MM-DDThh:mm:ss.sssZ" (the fraction may be missing or have any
// number of digits; only UTC "Z" is accepted). Nothing for text in another form or out of range.
//   "2011-10-19T16:40:51.620Z" -> 1319042451620
std::optional<LineTime> ParseServerTime(std::string_view text);

// The same form back, always with three fraction digits: 1319042451620 -> "2011-10-19T16:40:51.620Z".
std::string FormatServerTime(LineTime time);

}  // namespace parlix::engine
