/*
 * Builds, once, the 64 character formats and two block formats of message text from one font
 * family and size, and maps a format back to its style number. Build derives each format's look
 * from FontAttributesOfStyle and the style's link and quote bits, then tags the format with its
 * number. SetFontSize later changes only the size. StyleNumberOf is static and reads formats that
 * may have been edited, so it trusts the visible attributes first. It uses the carried number only
 * for the quote bit, and for bold, italic and underline on anchors.
 */
#include "gui/shared/MarkupStyleSet.h"

#include "core/board/MarkupStyles.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

namespace brevanto {

namespace {

// "Arial" where it is installed, else the family the system gives for sans-serif.
QString MessageFontFamily()
{
    const QString arial = QStringLiteral("Arial");
    if (QFontDatabase::hasFamily(arial))
        return arial;
    QFont font(QStringLiteral("sans-serif"));
    // QFontInfo reports the family the font system actually matched, not the generic name that was
    // asked for.
    font.setStyleHint(QFont::SansSerif);
    return QFontInfo(font).family();
}

} // namespace

QColor HotLightColor()
{
    return QColor(0x00, 0x66, 0xCC);
}

MarkupStyleSet::MarkupStyleSet(int fontSize, const QColor& hotLight)
    : fontSize_(fontSize), hotLight_(hotLight), family_(MessageFontFamily())
{
    // Runs after the initializer list, so family_, fontSize_ and hotLight_ are already set. It
    // touches only the text formats, leaving the margins below to the block formats.
    Build();
    paragraphStyles_[0].setTopMargin(0);
    paragraphStyles_[0].setBottomMargin(0);
    paragraphStyles_[1].setTopMargin(0);
    paragraphStyles_[1].setBottomMargin(10);
}

void MarkupStyleSet::SetFontSize(int pointSize)
{
    fontSize_ = pointSize;
    // Only the size changes; family, weight, colour, anchor and the carried number stay as Build
    // set them.
    for (QTextCharFormat& format : textStyles_)
        format.setFontPointSize(pointSize);
}

void MarkupStyleSet::Build()
{
    using namespace style_bits;
    for (int style = 0; style < kTextStyleCount; ++style) {
        const FontAttributes font = FontAttributesOfStyle(style);
        QTextCharFormat& format = textStyles_[style];
        format.setFontFamilies({family_});
        format.setFontPointSize(fontSize_);
        format.setFontWeight(font.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(font.italic);
        format.setFontUnderline(font.underline);
        format.setFontStrikeOut(font.strikeOut);
        // Links and quotes both get the colour. For example kQuote|kBold is coloured and bold but
        // is not an anchor.
        if ((style & (kLink | kQuote)) != 0)
            format.setForeground(hotLight_);
        format.setAnchor(IsLinkStyle(style));
        format.setProperty(kStyleNumberProperty, style);
    }
}

int MarkupStyleSet::StyleNumberOf(const QTextCharFormat& format)
{
    using namespace style_bits;
    // The mask keeps the carried number within 0..63. A format without the property counts as
    // style 0.
    const int carried = format.hasProperty(kStyleNumberProperty) ? (format.intProperty(kStyleNumberProperty) & 63) : 0;
    int style = 0;
    // An anchor always yields kLink, with bold, italic, underline and quote taken from the carried
    // number. An anchor carrying 0 but drawn underlined is plain kLink.
    if (format.isAnchor()) {
        style = (carried & (kBold | kItalic | kUnderline | kQuote)) | kLink;
    } else {
        style = carried & kQuote;
        // Any weight above Medium counts as bold, so DemiBold text reads as bold.
        if (format.fontWeight() > QFont::Medium)
            style |= kBold;
        if (format.fontItalic())
            style |= kItalic;
        if (format.fontUnderline())
            style |= kUnderline;
    }
    // Strike-out is read from the format in both branches.
    if (format.fontStrikeOut())
        style |= kStrikeOut;
    return style;
}

} // namespace brevanto
