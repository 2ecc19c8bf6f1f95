// Writing drawn display lines back as text with formatting codes, as the saved chat log holds it.
#include "render/formatted_text_export.h"

#include <optional>

#include "render/display_line_parser.h"
#include "render/palette.h"
#include "render/utf8_encode.h"

namespace parlix::render {
namespace {

// The colour number is read from every digit after 0x03 and a comma opens a background, so text
// starting with either would change the colour and lose characters when the log is read back:
// "\x034" + "5 apples" reads as colour 45 and " apples". Two italic codes end the number and
// cancel each other out.
void AppendColourCode(int index, std::optional<int> background, char16_t firstChar, std::string& out)
{
    out.push_back(kCodeColour);
    out.append(std::to_string(index));
    if (background) {
        out.push_back(',');
        out.append(std::to_string(*background));
    }
    if ((firstChar >= u'0' && firstChar <= u'9') || firstChar == u',') {
        out.push_back(kCodeItalic);
        out.push_back(kCodeItalic);
    }
}

}  // namespace

void AppendExportedRun(const StyledRun& run, bool dark, std::string& out)
{
    if (run.style.weight > 600) {
        out.push_back(kCodeBold);
    }
    if (run.style.italic) {
        out.push_back(kCodeItalic);
    }
    if (run.style.underline) {
        out.push_back(kCodeUnderline);
    }
    if (run.style.strike) {
        out.push_back(kCodeStrike);
    }
    if (run.style.monospace) {
        out.push_back(kCodeMonospace);
    }
    const std::optional<int> background =
        run.style.background ? PaletteIndexOf(*run.style.background, dark) : std::nullopt;
    // A background needs a text colour before it; the theme's own text colour is written as the
    // entry nearest to it, black or white.
    std::optional<int> index = PaletteIndexOf(run.style.colour, dark);
    if (!index && background) index = run.style.colour == DefaultTextColour(false) ? 1 : 0;
    if (index) {
        AppendColourCode(*index, background, run.text.empty() ? u'\0' : run.text.front(), out);
    }
    AppendUtf16AsUtf8(run.text, out);
}

void AppendExportedParagraph(const std::vector<LineElement>& elements, bool dark, std::string& out)
{
    for (const LineElement& element : elements) {
        if (element.kind != LineElementKind::Rule) {
            AppendExportedRun(element.run, dark, out);
        }
    }
    out.push_back('\n');
}

}  // namespace parlix::render
