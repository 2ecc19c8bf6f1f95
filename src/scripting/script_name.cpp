// Script names folded per UTF-16 unit: every fold keeps a character one unit long.
#include "scripting/script_name.h"

#include "engine/protocol/letter_fold.h"

namespace parlix::scripting {

namespace {

char32_t FoldUnit(char16_t unit)
{
    if (unit >= u'A' && unit <= u'Z') return unit - u'A' + u'a';
    // Surrogate halves are no letters FoldLetter knows: they stay, so the pair compares as is.
    return engine::FoldLetter(unit);
}

}  // namespace

bool SameScriptName(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldUnit(a[i]) != FoldUnit(b[i])) return false;
    }
    return true;
}

}  // namespace parlix::scripting
