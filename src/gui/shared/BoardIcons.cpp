/*
 * Turns the SVG resources under ":/icons/" into icons that each hold a 16-pixel and a 32-pixel
 * rendering. The library's resources are registered once, before the first load. The tree icons
 * are built once and cached; the other functions render again on every call.
 */
#include "gui/shared/BoardIcons.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <array>

// Resources of a static library need an explicit initialisation, outside any namespace.
static void InitGuiResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace brevanto::BoardIcons {

namespace {

// Renders at the designed 16 x 16 so the pictures stay crisp without an icon engine plugin.
QIcon Load(const QString& name)
{
    // A function-local static runs the registration exactly once, before any resource path is
    // read.
    static const bool initialised = [] {
        InitGuiResources();
        return true;
    }();
    Q_UNUSED(initialised);
    const QString path = QStringLiteral(":/icons/") + name + QStringLiteral(".svg");
    QSvgRenderer renderer(path);
    QIcon icon;
    // The same picture is stored at two sizes, and the icon picks the nearer one for the size it
    // is asked for.
    for (int size : {16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

QIcon TreeIcon(int index)
{
    static const std::array<QIcon, 4> icons{Load(QStringLiteral("tree-hollow-circle")),
                                            Load(QStringLiteral("tree-filled-circle")),
                                            Load(QStringLiteral("tree-hollow-plus")),
                                            Load(QStringLiteral("tree-filled-plus"))};
    // An index out of range, including -1, gives a null icon.
    if (index < 0 || index >= static_cast<int>(icons.size()))
        return {};
    return icons[static_cast<size_t>(index)];
}

QIcon TrayFrame(int frame)
{
    return Load(QStringLiteral("tray-frame%1").arg(frame));
}

QIcon Application()
{
    return Load(QStringLiteral("app"));
}

QIcon Toolbar(const QString& name)
{
    return Load(name);
}

} // namespace brevanto::BoardIcons
