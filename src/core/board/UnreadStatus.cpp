#include "core/board/UnreadStatus.h"

namespace brevanto {

QString UnreadStatusText(const UnreadUnsent& counts)
{
    QString text = QStringLiteral("Непрочитанных: ") + QString::number(counts.Unread);
    if (counts.Unsent != 0)
        text += QStringLiteral("/Неотправленых: ") + QString::number(counts.Unsent);
    return text;
}

QString TrayTipText(qint64 unread)
{
    return (QStringLiteral("Brevanto Client (непрочитанных ") + QString::number(unread) + u')').left(127);
}

} // namespace brevanto
