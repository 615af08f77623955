#pragma once

namespace brevanto {

// Text style numbers are sums of these bits; the 64 styles cover every combination.
namespace style_bits {
inline constexpr int kBold = 1;
inline constexpr int kItalic = 2;
inline constexpr int kUnderline = 4;
inline constexpr int kLink = 8;
inline constexpr int kQuote = 16;
inline constexpr int kStrikeOut = 32;
} // namespace style_bits

inline constexpr int kTextStyleCount = 64;

// The font attributes a text style is drawn with.
struct FontAttributes final {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    friend bool operator==(const FontAttributes&, const FontAttributes&) = default;
};

// A link is always underlined and never bold or italic; other styles follow their bits.
[[nodiscard]] FontAttributes FontAttributesOfStyle(int style);

[[nodiscard]] inline bool IsLinkStyle(int style) { return (style & style_bits::kLink) != 0; }

} // namespace brevanto
