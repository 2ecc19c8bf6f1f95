// Writing drawn display lines back as text with formatting codes, as the saved chat log holds it.
#pragma once

#include <string>
#include <vector>

#include "render/line_element.h"

namespace parlix::render {

// Opening codes only, in this order: 0x02 when bold (weight above 600), 0x1D when italic, 0x1F
// when underlined, 0x1E when struck through, 0x11 when monospace, 0x03 and the palette index
// when the colour is an entry of the given theme's palette (drawn as it is or in its readable
// form), with a comma and the background's index when it has one; then the text as UTF-8. A
// bold black "<me>" in the light theme gives "\x02\x031<me>". A reversed run is written with
// the colours it is drawn in. When the text starts with a digit or a comma, which would be read
// back as part of the colour code, two italic codes (which cancel out) follow the index:
// "\x034\x1D\x1D" + "5 apples".
void AppendExportedRun(const StyledRun& run, bool dark, std::string& out);

// Every run and link of the paragraph in order (rules give nothing), then one LF.
void AppendExportedParagraph(const std::vector<LineElement>& elements, bool dark, std::string& out);

}  // namespace parlix::render
