// The font of a formatting button.
#include "pages/chat/format_button_font.h"

#include <string_view>

#include "render/bidi_isolation.h"

namespace parlix::pages {

// Sets all three attributes from the code, so bold, italic or underline already on the passed font
// is cleared unless the code asks for it.
QFont FormatButtonFont(QFont font, FormatCode code, const QString& caption)
{
    const std::u16string_view text(reinterpret_cast<const char16_t*>(caption.utf16()), static_cast<std::size_t>(caption.size()));
    font.setBold(code == FormatCode::Bold);
    font.setItalic(code == FormatCode::Italics && !render::HasRightToLeft(text));
    font.setUnderline(code == FormatCode::Underline);
    return font;
}

}  // namespace parlix::pages
