// The writer of dates in chat lines, and the fixed form used while none is installed.
#include "settings/date_time_text.h"

#include <ctime>
#include <string>
#include <utility>

namespace parlix::settings {
namespace {

DateTimeWriter& Writer()
{
    static DateTimeWriter writer;
    return writer;
}

std::u16string Ascii(const std::string& text)
{
    return {text.begin(), text.end()};
}

}  // namespace

void SetDateTimeWriter(DateTimeWriter writer)
{
    Writer() = std::move(writer);
}

std::u16string DateTimeText(std::int64_t seconds)
{
    if (Writer()) return Writer()(seconds);
    const auto time = static_cast<std::time_t>(seconds);
    std::tm local{};
    char text[32];
    if (localtime_r(&time, &local) == nullptr || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0) {
        return Ascii(std::to_string(seconds));
    }
    return Ascii(text);
}

}  // namespace parlix::settings
