#include "core/store/CopyStatistics.h"

#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/store/DraftCheck.h"

#include <QScopeGuard>

namespace brevanto {

CopyStatistics::CopyStatistics(TCDM& cdm)
    : cdm_(cdm)
{
}

CopyFigures CopyStatistics::Read(const QString& login)
{
    CopyFigures figures;
    figures.Messages = QueryValue(cdm_, QStringLiteral("SELECT count(*) FROM messages")).toLongLong();
    const QVariant first = QueryValue(
        cdm_, QStringLiteral("SELECT message_date FROM messages "
                             "WHERE id=(SELECT min(id) FROM messages WHERE is_answer='F')"));
    if (!first.isNull())
        figures.FirstDate = first.toDateTime();
    if (login.isEmpty())
        return figures;
    // The database compares texts as if padded with blanks: the login without its trailing ones
    // is what an author must equal, and one longer than the column equals none.
    QStringView author(login);
    while (author.endsWith(u' '))
        author.chop(1);
    if (author.size() > kAuthorColumnWidth) {
        figures.OwnMessages = 0;
        return figures;
    }
    SqlQuery& query = cdm_.iqQuery;
    query.Close();
    query.SetSQL(QStringLiteral("SELECT count(*) FROM messages WHERE author=:AUTHOR"));
    query.ParamByName(QStringLiteral("AUTHOR")).SetValue(author.toString());
    const auto close = qScopeGuard([&query] { query.Close(); });
    query.Open();
    figures.OwnMessages = query.Eof() ? 0 : query.Field(0).toLongLong();
    return figures;
}

} // namespace brevanto
