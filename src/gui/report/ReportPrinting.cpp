/*
 * Prints report lines in the system fixed-width font on the default printer, and starts a new page
 * when the next line's descent would pass the page height.
 */
#include "gui/report/ReportPrinting.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace brevanto {

bool PrintPlainLines(const QStringList& lines)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return false;
    QPrinter printer(info);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const QFontMetrics metrics = painter.fontMetrics();
    const QRect page = painter.viewport();
    int y = metrics.ascent();
    for (const QString& line : lines) {
        if (y + metrics.descent() > page.height()) {
            // If the printer refuses a new page, the remaining lines are dropped, and the result
            // comes from ending the painter.
            if (!printer.newPage())
                break;
            y = metrics.ascent();
        }
        painter.drawText(0, y, line);
        y += metrics.lineSpacing();
    }
    return painter.end();
}

} // namespace brevanto
