#pragma once

#include <QImage>
#include <QStringList>

namespace brevanto {

struct TTarvicSysInfo;

// The program's windows for the report: every window, indented four spaces per level of
// ownership, "Visible" or "No visible" with its name and class; where the walk meets the widget
// with the keyboard focus, that widget and its parents up to its window.
[[nodiscard]] QStringList ProgramWindowLines();

// A picture of the program's own visible windows where they stand (never the rest of the
// screen); a null image when none is visible.
[[nodiscard]] QImage ProgramWindowsPicture();

// The primary screen's facts: colour depth, refresh rate, resolution and font size class.
void FillScreenFacts(TTarvicSysInfo& info);

} // namespace brevanto
