// Fills the "%s" places of a display-line text.
#include "engine/inbound_format.h"

namespace parlix::engine {

void FormatLine(std::u16string& out, std::u16string_view format,
                std::initializer_list<std::u16string_view> args)
{
    // Neither format nor an argument may point into out, since this clears it before they are
    // read.
    out.clear();
    auto arg = args.begin();
    for (std::size_t pos = 0;;) {
        const std::size_t place = format.find(u"%s", pos);
        out.append(format.substr(pos, place == std::u16string_view::npos ? place : place - pos));
        if (place == std::u16string_view::npos) return;
        // Places beyond the last argument are left empty and spare arguments are ignored; a "%s"
        // inside an argument stays as text, because only format is searched.
        if (arg != args.end()) out.append(*arg++);
        pos = place + 2;
    }
}

std::u16string FormatLine(std::u16string_view format, std::initializer_list<std::u16string_view> args)
{
    std::u16string out;
    FormatLine(out, format, args);
    return out;
}

}  // namespace parlix::engine
