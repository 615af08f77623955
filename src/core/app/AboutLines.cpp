/*
 * Turns the copy's figures into the about box's text lines, filling the first-date and own-message
 * lines only when those figures are there.
 */
#include "core/app/AboutLines.h"

#include "core/app/AppInfo.h"

namespace brevanto {

AboutLines AboutLinesFor(const CopyFigures& figures, const QLocale& locale)
{
    AboutLines lines;
    lines.Version = QStringLiteral("Версия ") + ClientVersion();
    lines.MessageCount =
        QStringLiteral("На данный момент в базе клиента %1 сообщений").arg(QString::number(figures.Messages));
    // A date that is present but invalid is treated like a missing one and leaves its line empty.
    if (figures.FirstDate && figures.FirstDate->isValid()) {
        lines.FirstMessageDate =
            QStringLiteral("Первое из них от ") + locale.toString(figures.FirstDate->date(), QLocale::ShortFormat);
    }
    if (figures.OwnMessages)
        lines.AuthorMessageCount = QStringLiteral("Вами написано %1 сообщений").arg(QString::number(*figures.OwnMessages));
    return lines;
}

} // namespace brevanto
