/*
 * Maps a style's bits to font attributes; style 9 (bold plus link) draws underlined only, since a
 * link keeps just its strike-out bit.
 */
#include "core/board/MarkupStyles.h"

namespace brevanto {

FontAttributes FontAttributesOfStyle(int style)
{
    using namespace style_bits;
    const bool strikeOut = (style & kStrikeOut) != 0;
    if (IsLinkStyle(style))
        return {false, false, true, strikeOut};
    return {(style & kBold) != 0, (style & kItalic) != 0, (style & kUnderline) != 0, strikeOut};
}

} // namespace brevanto
