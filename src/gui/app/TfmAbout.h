#pragma once

#include "core/app/AboutLines.h"

#include <QDialog>

class QLabel;

namespace brevanto {

// The about box: name, version, thanks and the figures of the local copy, handed in ready.
// Borderless; a click anywhere on it closes it.
class TfmAbout final : public QDialog {
    Q_OBJECT
public:
    explicit TfmAbout(const AboutLines& lines, QWidget* parent = nullptr);

protected:
    // The labels let presses through, so this sees a click on any part of the box.
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace brevanto
