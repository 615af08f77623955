#pragma once

#include <QWidget>

#include <array>

class QLabel;
class QProgressBar;

namespace brevanto {

// The status bar `sbMain`: five panels of designed widths and the progress bar over the fourth.
class StatusPanels final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPanelCount = 5;
    static constexpr std::array<int, kPanelCount> kDesignedWidths{250, 250, 200, 100, 150};

    explicit StatusPanels(QWidget* parent = nullptr);

    void SetPanelText(int panel, const QString& text);
    [[nodiscard]] QString PanelText(int panel) const;
    [[nodiscard]] int PanelWidth(int panel) const;
    [[nodiscard]] QProgressBar* ProgressBar() const { return pbUpdateStatus_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The last panel takes what the others leave, never less than nothing.
    void sbMainResize();

    std::array<QLabel*, kPanelCount> panels_{};
    QProgressBar* pbUpdateStatus_ = nullptr;
};

} // namespace brevanto
