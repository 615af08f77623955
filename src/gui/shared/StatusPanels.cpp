/*
 * Lays out five framed labels side by side by hand, with a progress bar placed inside the fourth.
 * Each panel's width is the larger of its designed width and the widest text it has been given,
 * and the last panel takes the rest of the widget's width. SetPanelText only ever grows a recorded
 * width and relays out when it does. resizeEvent relays out when the bar itself changes size.
 */
#include "gui/shared/StatusPanels.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>

namespace brevanto {

StatusPanels::StatusPanels(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sbMain"));
    for (int i = 0; i < kPanelCount; ++i) {
        auto* panel = new QLabel(this);
        panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        panel->setContentsMargins(4, 0, 4, 0);
        panel->setObjectName(QStringLiteral("sbMainPanel%1").arg(i));
        panels_[static_cast<size_t>(i)] = panel;
    }
    // panels_[3] is the fourth panel. The bar's geometry is set in sbMainResize, after the panels
    // have theirs.
    pbUpdateStatus_ = new QProgressBar(panels_[3]);
    pbUpdateStatus_->setObjectName(QStringLiteral("pbUpdateStatus"));
    pbUpdateStatus_->setTextVisible(false);
    pbUpdateStatus_->setRange(0, 100);
    pbUpdateStatus_->setValue(0);
    // One line of the font plus 10 pixels.
    setFixedHeight(fontMetrics().height() + 10);
    // Lays out once here, so the panels have geometry even before the first resize event.
    sbMainResize();
}

void StatusPanels::SetPanelText(int panel, const QString& text)
{
    // at() rejects a panel number outside 0..4 with std::out_of_range.
    QLabel* label = panels_.at(static_cast<size_t>(panel));
    label->setText(text);
    const QMargins frame = label->contentsMargins();
    // A blank's width to spare, so that the text does not run up against the panel's edge.
    const int needed = label->fontMetrics().horizontalAdvance(text + u' ') + frame.left() + frame.right()
        + 2 * label->frameWidth() + 2 * label->margin();
    int& widest = textWidths_.at(static_cast<size_t>(panel));
    // Recorded widths never shrink, so later shorter text keeps the panel wide and causes no
    // relayout.
    if (needed > widest) {
        widest = needed;
        sbMainResize();
    }
}

QString StatusPanels::PanelText(int panel) const
{
    return panels_.at(static_cast<size_t>(panel))->text();
}

int StatusPanels::PanelWidth(int panel) const
{
    return panels_.at(static_cast<size_t>(panel))->width();
}

int StatusPanels::PanelTextRoom(int panel) const
{
    const QLabel* label = panels_.at(static_cast<size_t>(panel));
    return label->contentsRect().width() - 2 * label->margin();
}

void StatusPanels::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    sbMainResize();
}

void StatusPanels::sbMainResize()
{
    constexpr auto last = static_cast<size_t>(kPanelCount - 1);
    std::array<int, kPanelCount> widths{};
    int others = 0;
    for (size_t i = 0; i < last; ++i) {
        widths[i] = std::max(kDesignedWidths[i], textWidths_[i]);
        others += widths[i];
    }
    // At 1000 pixels with the others at their designed 250 + 250 + 200 + 100 = 800, the last panel
    // gets 200. It is never narrower than its own text, so the row can be wider than the widget.
    widths[last] = std::max(textWidths_[last], width() - others);
    int x = 0;
    for (size_t i = 0; i < panels_.size(); ++i) {
        panels_[i]->setGeometry(x, 0, widths[i], height());
        x += widths[i];
    }
    // Must follow the panel geometry, since contentsRect depends on it. The bar sits inset 1 pixel
    // at the sides and 2 at top and bottom.
    pbUpdateStatus_->setGeometry(panels_[3]->contentsRect().adjusted(1, 2, -1, -2));
}

} // namespace brevanto
