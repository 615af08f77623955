#include "core/board/TreeNodeRecord.h"

namespace brevanto {

bool FlagIsSet(const QString& value)
{
    return value == QLatin1String("T");
}

QString MessageLineText(const QString& subj, const QString& author, const QDateTime& date)
{
    return subj + QStringLiteral(" (") + author + QStringLiteral(", ") +
           date.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss")) + u')';
}

} // namespace brevanto
