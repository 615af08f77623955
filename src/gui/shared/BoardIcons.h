#pragma once

#include <QIcon>
#include <QString>

namespace brevanto {

// The program's own pictures, drawn as SVG resources.
namespace BoardIcons {

// One of the four tree pictures by image index (0 hollow circle .. 3 filled plus); null for -1.
[[nodiscard]] QIcon TreeIcon(int index);
// Tray animation frame 1..7.
[[nodiscard]] QIcon TrayFrame(int frame);
[[nodiscard]] QIcon Application();
// A toolbar picture by resource base name, e.g. "nav-next-unread".
[[nodiscard]] QIcon Toolbar(const QString& name);

} // namespace BoardIcons
} // namespace brevanto
