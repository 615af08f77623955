/*
 * Reports on the program's GUI: a text tree walked from each parentless top-level widget through
 * all its child objects, a composite picture of the visible windows, and facts about the primary
 * screen.
 */
#include "gui/report/ProgramWindows.h"

#include "core/reports/SystemInfo.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace brevanto {
namespace {

QString ClassName(const QObject* object)
{
    const QString name = QString::fromLatin1(object->metaObject()->className());
    const qsizetype scope = name.lastIndexOf(QLatin1String("::"));
    // For "ns::Form" this gives "Form"; a name without "::" is returned whole.
    return scope < 0 ? name : name.mid(scope + 2);
}

QString Indent(int level)
{
    return QString(4 * level, u' ');
}

void Walk(const QObject* object, int level, const QWidget* focus, QStringList& lines)
{
    const auto* widget = qobject_cast<const QWidget*>(object);
    // Only windows get their own line, but the level grows at every object step, so a nested
    // window's indent counts all objects between it and the root.
    if (widget && widget->isWindow()) {
        lines << Indent(level) + (widget->isVisible() ? QStringLiteral("Visible") : QStringLiteral("No visible"))
                     + u' ' + widget->objectName() + u':' + ClassName(widget);
    }
    if (widget && widget == focus) {
        lines << Indent(level) + QStringLiteral("!!!> FOCUS CONTROL AND HIS PARENTS:");
        // The chain climbs parents and stops after the first window, which is listed too.
        for (const QWidget* up = focus; up; up = up->isWindow() ? nullptr : up->parentWidget())
            lines << Indent(level) + QStringLiteral(" -> ") + up->objectName() + u':' + ClassName(up);
    }
    for (const QObject* child : object->children())
        Walk(child, level + 1, focus, lines);
}

} // namespace

QStringList ProgramWindowLines()
{
    QStringList lines;
    const QWidget* focus = QApplication::focusWidget();
    for (const QWidget* top : QApplication::topLevelWidgets()) {
        // Parented windows are also top-level widgets; skipping them here avoids listing them
        // twice, since the walk from their outermost ancestor reaches them.
        if (!top->parent())
            Walk(top, 0, focus, lines);
    }
    return lines;
}

QImage ProgramWindowsPicture()
{
    std::vector<QWidget*> shown;
    QRect area;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || top->windowType() == Qt::ToolTip)
            continue;
        shown.push_back(top);
        area |= top->frameGeometry();
    }
    if (shown.empty() || area.isEmpty())
        return {};
    QImage picture(area.size(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    for (QWidget* top : shown)
        painter.drawPixmap(top->geometry().topLeft() - area.topLeft(), top->grab());
    return picture;
}

void FillScreenFacts(TTarvicSysInfo& info)
{
    const QScreen* screen = QApplication::primaryScreen();
    if (!screen)
        return;
    info.ColorDepth = screen->depth();
    info.VRefreshRate = static_cast<int>(std::lround(screen->refreshRate()));
    info.GraphicResolution = QStringLiteral("%1x%2").arg(screen->size().width()).arg(screen->size().height());
    const int dpi = static_cast<int>(std::lround(screen->logicalDotsPerInch()));
    // Only 96 and 120 logical dpi get a class; any other value leaves SystemFont empty.
    info.SystemFont = dpi == 96 ? QStringLiteral("SmallFont") : dpi == 120 ? QStringLiteral("BigFont") : QString();
}

} // namespace brevanto
