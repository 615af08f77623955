/*
 * Reads and trims the database's search change log over the shared connection cdm_.idMain. Counts,
 * the stamp and the sequence value come from single-value queries, and entries are read row by row
 * through ForEachRow. Trim sorts the applied sequence numbers into runs and deletes them in
 * separate statements. Ensure comes first on a database that may lack the log, since it calls
 * AddMissingObjects to create what is missing.
 */
#include "core/store/SearchChangeLog.h"

#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/store/DbError.h"
#include "core/store/SchemaUpgrade.h"
#include "core/store/SqlQuery.h"

#include <QScopeGuard>
#include <QStringList>

#include <algorithm>

namespace brevanto {
namespace {

// Reads leave nothing pending in the shared transaction's cursors.
template <class Row>
void ForEachRow(SqlQuery& query, Row&& row)
{
    // The guard closes the cursor even when the row callback or Next throws, so the query is never
    // left open.
    const auto close = qScopeGuard([&query] { query.Close(); });
    query.Open();
    for (; !query.Eof(); query.Next())
        row(query);
}

// Runs of consecutive numbers, as "SEQ between a and b" tests; the numbers come from us.
QStringList SeqRanges(std::vector<qint64> seqs)
{
    std::sort(seqs.begin(), seqs.end());
    QStringList ranges;
    for (std::size_t first = 0; first < seqs.size();) {
        std::size_t last = first;
        // The test "<=" joins duplicates as well as neighbours. For example, sorted {3,4,4,5,9}
        // gives "SEQ between 3 and 5" and "SEQ between 9 and 9". Empty input gives no ranges.
        while (last + 1 < seqs.size() && seqs[last + 1] <= seqs[last] + 1)
            ++last;
        ranges << QStringLiteral("SEQ between %1 and %2").arg(seqs[first]).arg(seqs[last]);
        first = last + 1;
    }
    return ranges;
}

} // namespace

SearchChangeLog::SearchChangeLog(TCDM& cdm)
    : cdm_(cdm)
{
}

bool SearchChangeLog::Ensure()
{
    const int present = QueryValue(cdm_, QStringLiteral("select count(*) from rdb$triggers "
                                                        "where rdb$trigger_name = 'MESSAGES_SEARCH_LOG_AIUD'"))
                            .toInt();
    // Only this trigger's presence is tested: when it exists, the other objects are assumed
    // present and nothing is added.
    if (present > 0)
        return false;
    (void)AddMissingObjects(cdm_);
    return true;
}

QString SearchChangeLog::Stamp()
{
    return QueryValue(cdm_, QStringLiteral("select first 1 STAMP from MESSAGES_SEARCH_STAMP")).toString();
}

qint64 SearchChangeLog::LastSeq()
{
    // An increment of 0 reads the sequence's current value without moving it, so entries already
    // trimmed still count.
    return QueryValue(cdm_, QStringLiteral("select gen_id(MESSAGES_SEARCH_SEQ, 0) from rdb$database")).toLongLong();
}

std::vector<LoggedChange> SearchChangeLog::Entries()
{
    SqlQuery query(cdm_.idMain);
    query.SetSQL(QStringLiteral("select SEQ, MESSAGE_ID from MESSAGES_SEARCH_LOG order by SEQ"));
    std::vector<LoggedChange> changes;
    ForEachRow(query, [&changes](SqlQuery& row) {
        changes.push_back({row.Field(0).toLongLong(), row.Field(1).toInt()});
    });
    return changes;
}

void SearchChangeLog::Trim(const std::vector<LoggedChange>& applied)
{
    std::vector<qint64> seqs;
    seqs.reserve(applied.size());
    for (const LoggedChange& change : applied)
        seqs.push_back(change.Seq);
    // A few ranges a statement keeps each one short.
    constexpr qsizetype kRangesPerStatement = 50;
    const QStringList ranges = SeqRanges(std::move(seqs));
    QStringList statements;
    // For example, 120 ranges give three statements, with 50, 50 and 20 tests joined by "or".
    for (qsizetype i = 0; i < ranges.size(); i += kRangesPerStatement) {
        statements << QStringLiteral("delete from MESSAGES_SEARCH_LOG where ")
                + ranges.mid(i, kRangesPerStatement).join(QStringLiteral(" or "));
    }
    // An empty applied list executes nothing at all.
    if (!statements.isEmpty())
        cdm_.idMain.ExecuteApart(statements);
}

} // namespace brevanto
