// Fills the "%s" places of a display-line text.
#include "engine/protocol/inbound_format.h"

namespace parlix::engine {

void FormatLine(std::u16string& out, std::u16string_view format,
                std::initializer_list<std::u16string_view> args)
{
    out.clear();
    auto arg = args.begin();
    // Formats are a few characters long: a plain scan for "%s" costs less than a search call.
    std::size_t pos = 0;
    for (std::size_t place = 0; place + 1 < format.size(); ++place) {
        if (format[place] != u'%' || format[place + 1] != u's') continue;
        out.append(format.substr(pos, place - pos));
        if (arg != args.end()) out.append(*arg++);
        pos = place + 2;
        ++place;
    }
    out.append(format.substr(pos));
}

std::u16string FormatLine(std::u16string_view format, std::initializer_list<std::u16string_view> args)
{
    std::u16string out;
    FormatLine(out, format, args);
    return out;
}

}  // namespace parlix::engine
