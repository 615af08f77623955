/*
 * Paints the label's tag text by rebuilding its layout on every paint. The header and caption are
 * joined and parsed into styled fragments, using the widget's font, its text colour and the
 * OnSetFontHeight hook. The fragments are then laid out to the current size. Each setter stores
 * its value and schedules a repaint, so a change shows on the next paint.
 */
#include "gui/report/TTarvicRichLabel.h"

#include <QPainter>

namespace brevanto {

TTarvicRichLabel::TTarvicRichLabel(QWidget* parent)
    : QWidget(parent)
{
}

void TTarvicRichLabel::SetCaption(const QString& caption)
{
    caption_ = caption;
    update();
}

void TTarvicRichLabel::SetHeader(const QString& header)
{
    header_ = header;
    update();
}

void TTarvicRichLabel::SetShadow(bool shadow)
{
    shadow_ = shadow;
    update();
}

void TTarvicRichLabel::SetTransparent(bool transparent)
{
    transparent_ = transparent;
    update();
}

RichLayout TTarvicRichLabel::Layout() const
{
    const auto items = ParseRichText(RichLabelText(header_, caption_), font(),
                                     palette().color(QPalette::WindowText), OnSetFontHeight);
    return LayOutRichText(items, size(), font());
}

void TTarvicRichLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!transparent_)
        painter.fillRect(rect(), palette().color(QPalette::Window));
    const RichLayout layout = Layout();
    for (const PlacedLine& line : layout.lines) {
        // Alignment is worked out for each line on its own: right alignment shifts the line by all
        // the free space, centring by half of it. For example, a width of 200 and a line of 150
        // gives a shift of 50 or 25.
        const int free = width() - line.width;
        int shift = 0;
        if (line.align & Qt::AlignRight)
            shift = free;
        else if (line.align & Qt::AlignHCenter)
            shift = free / 2;
        const int baseline = line.top + line.ascent;
        for (const PlacedWord& word : line.words) {
            int x = word.x + shift;
            for (const RichFragment& fragment : word.fragments) {
                painter.setFont(fragment.Font);
                if (shadow_) {
                    painter.setPen(Qt::black);
                    // The shadow is drawn first, one pixel right and down, so the coloured text
                    // lands on top of it.
                    painter.drawText(x + 1, baseline + 1, fragment.Text);
                }
                painter.setPen(fragment.Color);
                painter.drawText(x, baseline, fragment.Text);
                // The fragments of a word sit end to end, each advanced by the width measured in
                // its own font.
                x += QFontMetrics(fragment.Font).horizontalAdvance(fragment.Text);
            }
        }
    }
}

} // namespace brevanto
