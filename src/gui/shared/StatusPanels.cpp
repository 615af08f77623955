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
    pbUpdateStatus_ = new QProgressBar(panels_[3]);
    pbUpdateStatus_->setObjectName(QStringLiteral("pbUpdateStatus"));
    pbUpdateStatus_->setTextVisible(false);
    pbUpdateStatus_->setRange(0, 100);
    pbUpdateStatus_->setValue(0);
    setFixedHeight(fontMetrics().height() + 10);
    sbMainResize();
}

void StatusPanels::SetPanelText(int panel, const QString& text)
{
    panels_.at(static_cast<size_t>(panel))->setText(text);
}

QString StatusPanels::PanelText(int panel) const
{
    return panels_.at(static_cast<size_t>(panel))->text();
}

int StatusPanels::PanelWidth(int panel) const
{
    return panels_.at(static_cast<size_t>(panel))->width();
}

void StatusPanels::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    sbMainResize();
}

void StatusPanels::sbMainResize()
{
    int x = 0;
    int others = 0;
    for (int i = 0; i < kPanelCount - 1; ++i)
        others += kDesignedWidths[static_cast<size_t>(i)];
    for (int i = 0; i < kPanelCount; ++i) {
        const int w = i == kPanelCount - 1 ? std::max(0, width() - others) : kDesignedWidths[static_cast<size_t>(i)];
        panels_[static_cast<size_t>(i)]->setGeometry(x, 0, w, height());
        x += w;
    }
    pbUpdateStatus_->setGeometry(panels_[3]->contentsRect().adjusted(1, 2, -1, -2));
}

} // namespace brevanto
