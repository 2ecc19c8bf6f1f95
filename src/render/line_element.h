// One element of a parsed display line: a text run, a channel or address link, or a horizontal rule.
#pragma once

#include "render/styled_run.h"

namespace parlix::render {

enum class LineElementKind {
    Text,
    ChannelLink,  // run.text is the whole "#" token, run.style carries the link colour
    Rule,         // no text; run is left empty
    UrlLink,      // run.text is the address as drawn (render/url_spans.h), in the link colour
};

struct LineElement {
    LineElementKind kind = LineElementKind::Text;
    StyledRun run;

    friend bool operator==(const LineElement&, const LineElement&) = default;
};

}  // namespace parlix::render
