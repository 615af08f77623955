/*
 * Finds messages whose text contains every search word, or whose subject contains every one,
 * optionally only those by one author, newest first, and returns each match's id and theme id. The
 * where clause gets one named parameter per word for each column, and each pair is then bound to
 * the same word. The query belongs to this call and is closed by a scope guard even when reading
 * throws.
 */
#include "core/store/MessageSearch.h"

#include "core/store/CommonDataModule.h"
#include "core/store/SqlQuery.h"

#include <QScopeGuard>

namespace brevanto {
namespace {

// Words and the nick are cast wide enough for any typed text, so a long one compares
// instead of failing as too long for the column.
QString Bound(const QString& name)
{
    return QStringLiteral("cast(:") + name + QStringLiteral(" as varchar(8000))");
}

QString WordTest(const QString& column, const QString& name, bool caseSensitive)
{
    if (caseSensitive)
        return column + QStringLiteral(" like '%' || ") + Bound(name) + QStringLiteral(" || '%'");
    // containing ignores case. The like form above keeps case by wrapping the word in '%'.
    return column + QStringLiteral(" containing ") + Bound(name);
}

} // namespace

std::vector<FoundMessage> FindMessages(TCDM& cdm, const SearchCondition& condition)
{
    QStringList textTests;
    QStringList subjTests;
    for (qsizetype i = 0; i < condition.Words.size(); ++i) {
        textTests << WordTest(QStringLiteral("text"), QStringLiteral("T%1").arg(i), condition.CaseSensitive);
        subjTests << WordTest(QStringLiteral("subj"), QStringLiteral("S%1").arg(i), condition.CaseSensitive);
    }
    // All words must be in the text, or all in the subject, so words split between the two match
    // neither.
    QString where = QStringLiteral("((") + textTests.join(QStringLiteral(" and ")) + QStringLiteral(") or (")
        + subjTests.join(QStringLiteral(" and ")) + QStringLiteral("))");
    if (condition.Nick)
        where += QStringLiteral(" and author = ") + Bound(QStringLiteral("NICK"));

    SqlQuery query(cdm.idMain);
    query.SetSQL(QStringLiteral("select id, theme_id from messages where ") + where
                 + QStringLiteral("\norder by message_date desc"));
    for (qsizetype i = 0; i < condition.Words.size(); ++i) {
        query.ParamByName(QStringLiteral("T%1").arg(i)).SetValue(condition.Words[i]);
        query.ParamByName(QStringLiteral("S%1").arg(i)).SetValue(condition.Words[i]);
    }
    if (condition.Nick)
        query.ParamByName(QStringLiteral("NICK")).SetValue(*condition.Nick);
    const auto close = qScopeGuard([&query] { query.Close(); });
    query.Open();
    std::vector<FoundMessage> found;
    for (; !query.Eof(); query.Next())
        found.push_back({query.Field(0).toInt(), query.Field(1).toInt()});
    return found;
}

} // namespace brevanto
