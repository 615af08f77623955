#pragma once

#include <QColor>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <array>

namespace brevanto {

// The system's hot-light colour, used for quote lines and links.
[[nodiscard]] QColor HotLightColor();

// The 64 numbered text styles and the two paragraph styles of message text (viewer and
// composer). A style's look follows from its number's bits; every format carries its number.
class MarkupStyleSet final {
public:
    static constexpr int kStyleNumberProperty = QTextFormat::UserProperty + 1;

    explicit MarkupStyleSet(int fontSize, const QColor& hotLight = HotLightColor());

    void SetFontSize(int pointSize);
    [[nodiscard]] int FontSize() const { return fontSize_; }
    [[nodiscard]] const QString& FontFamily() const { return family_; }

    // Text style 0..63 (other numbers are taken modulo 64). A link style's anchor has no
    // target yet: the target is the link's own text.
    [[nodiscard]] const QTextCharFormat& TextStyle(int style) const { return textStyles_[style & 63]; }
    // Paragraph style 0 (no spacing) or 1 (empty paragraph, 10 pixels after it).
    [[nodiscard]] const QTextBlockFormat& ParagraphStyle(int style) const { return paragraphStyles_[style == 1 ? 1 : 0]; }

    // The style number of text in this format. Visible attributes come from the format, so
    // text the member formatted counts as such; the bits a format cannot show (quote, and
    // bold, italic or underline on a link) come from the number it carries.
    [[nodiscard]] static int StyleNumberOf(const QTextCharFormat& format);

private:
    void Build();

    int fontSize_;
    QColor hotLight_;
    QString family_;
    std::array<QTextCharFormat, 64> textStyles_;
    std::array<QTextBlockFormat, 2> paragraphStyles_;
};

} // namespace brevanto
