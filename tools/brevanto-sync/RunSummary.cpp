/*
 * Builds the run's closing line from the tally, with the seconds to one decimal and singular nouns
 * only for a count of exactly 1.
 */
#include "RunSummary.h"

#include "core/sync/RefreshTally.h"

namespace brevanto {
namespace {

QString Count(int n, const char* one, const char* many)
{
    // Zero takes the plural, as in "0 bookmarks sent".
    return QString::number(n) + u' ' + QLatin1StringView(n == 1 ? one : many);
}

} // namespace

QString RunSummary(bool completed, qint64 elapsedMs, const RefreshTally& tally)
{
    // e.g. 1500 ms gives "1.5".
    const QString seconds = QString::number(static_cast<double>(elapsedMs) / 1000.0, 'f', 1);
    return (completed ? QStringLiteral("refresh completed in ") : QStringLiteral("refresh not completed, after "))
           + seconds + QStringLiteral(" s: ") + Count(tally.MessagesDown, "message down", "messages down")
           + QStringLiteral(", ") + Count(tally.PostsUp, "post up", "posts up") + QStringLiteral(", ")
           + Count(tally.BookmarksSent, "bookmark sent", "bookmarks sent");
}

} // namespace brevanto
