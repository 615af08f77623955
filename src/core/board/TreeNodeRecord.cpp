#include "core/board/TreeNodeRecord.h"

namespace brevanto {

bool FlagIsSet(const QString& value)
{
    return value == QLatin1String("T");
}

QString MessageDateText(const QDateTime& date)
{
    return date.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss"));
}

QString MessageLineText(const QString& subj, const QString& author, const QDateTime& date)
{
    return subj + QStringLiteral(" (") + author + QStringLiteral(", ") + MessageDateText(date) + u')';
}

} // namespace brevanto
