#pragma once

#include <QWidget>

#include <array>

class QLabel;
class QProgressBar;

namespace brevanto {

// The status bar `sbMain`: five panels and the progress bar over the fourth. A panel is as wide as
// its designed width or the longest text it has shown, whichever is more, so that no text is cut
// and the panels do not jump back and forth as counters change.
class StatusPanels final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPanelCount = 5;
    static constexpr std::array<int, kPanelCount> kDesignedWidths{250, 250, 200, 100, 150};

    explicit StatusPanels(QWidget* parent = nullptr);

    void SetPanelText(int panel, const QString& text);
    [[nodiscard]] QString PanelText(int panel) const;
    [[nodiscard]] int PanelWidth(int panel) const;
    // The room a panel's text has inside its frame and margins.
    [[nodiscard]] int PanelTextRoom(int panel) const;
    [[nodiscard]] QProgressBar* ProgressBar() const { return pbUpdateStatus_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The last panel takes what the others leave, never less than its own text.
    void sbMainResize();

    std::array<QLabel*, kPanelCount> panels_{};
    // The widest text each panel has shown, frame and margins included.
    std::array<int, kPanelCount> textWidths_{};
    QProgressBar* pbUpdateStatus_ = nullptr;
};

} // namespace brevanto
