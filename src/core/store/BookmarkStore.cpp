/*
 * Applies the server side of the bookmark exchange to BOOKMARKS through the Common helpers and the
 * shared query, and never commits. Rows the server sends arrive through InsertFromServer or
 * UpdateFromServer, and KeepInStep undoes a 'U' that the update caused. Pending gathers the rows
 * not in step for sending, and MarkInStep or Renumber record the server's answer. HighestId reads
 * the largest number in the table.
 */
#include "core/store/BookmarkStore.h"

#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"

#include <QScopeGuard>

namespace brevanto {
namespace {

// An empty optional becomes a null QVariant, so the column is written as SQL NULL, not 0.
QVariant OptionalValue(const std::optional<qint32>& value)
{
    return value ? QVariant(*value) : QVariant();
}

} // namespace

BookmarkStore::BookmarkStore(TCDM& cdm)
    : cdm_(cdm)
{
}

void BookmarkStore::InsertFromServer(const ServerBookmark& bookmark)
{
    // Values bind by position, so their order must follow the order in which the parameters first
    // appear in the text: ID, MID, TID, DESCR, GRP.
    ExecParams(cdm_,
               QStringLiteral("INSERT INTO bookmarks (ID, MESSAGE_ID, THEME_ID, DESCR, GROUP_NAME, STATUS) "
                              "VALUES (:ID, :MID, :TID, :DESCR, :GRP, 'O')"),
               {bookmark.Id, OptionalValue(bookmark.MessageId), OptionalValue(bookmark.ThemeId), bookmark.Descr,
                bookmark.Group},
               false);
}

void BookmarkStore::UpdateFromServer(const ServerBookmark& bookmark)
{
    // ID is last because :ID is the last parameter in the text. Moving it in the list would write
    // the values into the wrong columns.
    ExecParams(cdm_,
               QStringLiteral("UPDATE bookmarks SET MESSAGE_ID=:MID, THEME_ID=:TID, DESCR=:DESCR, GROUP_NAME=:GRP "
                              "WHERE ID=:ID"),
               {OptionalValue(bookmark.MessageId), OptionalValue(bookmark.ThemeId), bookmark.Descr, bookmark.Group,
                bookmark.Id},
               false);
}

void BookmarkStore::KeepInStep(qint32 id)
{
    // Only a row still in 'U' is reset, so a row in 'N' or 'D' keeps its pending change.
    ExecParams(cdm_, QStringLiteral("UPDATE bookmarks SET STATUS='O' WHERE ID=:ID AND STATUS='U'"), {id}, false);
}

void BookmarkStore::Delete(qint32 id)
{
    ExecParams(cdm_, QStringLiteral("DELETE FROM bookmarks WHERE ID=:ID"), {id}, false);
}

std::optional<QString> BookmarkStore::Status(qint32 id)
{
    SqlQuery& query = cdm_.iqQuery;
    query.SetSQL(QStringLiteral("SELECT status FROM bookmarks WHERE ID=:ID"));
    query.ParamByName(QStringLiteral("ID")).SetValue(id);
    const auto close = qScopeGuard([&query] { query.Close(); });
    query.Open();
    // A missing row and a row whose STATUS is null both give an invalid QVariant, and so nullopt.
    const QVariant status = query.Eof() ? QVariant() : query.Field(0);
    if (status.isNull())
        return std::nullopt;
    return status.toString();
}

QList<PendingBookmark> BookmarkStore::Pending()
{
    SqlQuery& query = cdm_.iqQuery;
    // A row with a null STATUS fails the comparison in SQL and is not returned, while an empty
    // STATUS is.
    query.SetSQL(QStringLiteral("SELECT ID, THEME_ID, MESSAGE_ID, GROUP_NAME, DESCR, STATUS FROM BOOKMARKS WHERE STATUS<>'O'"));
    const auto close = qScopeGuard([&query] { query.Close(); });
    query.Open();
    QList<PendingBookmark> rows;
    for (; !query.Eof(); query.Next()) {
        PendingBookmark row;
        row.Id = query.FieldByName(QStringLiteral("ID")).toInt();
        const QString status = query.FieldByName(QStringLiteral("STATUS")).toString();
        // Only the first character of STATUS is kept, and an empty string gives a null QChar.
        row.Status = status.isEmpty() ? QChar() : status.front();
        const QVariant theme = query.FieldByName(QStringLiteral("THEME_ID"));
        const QVariant message = query.FieldByName(QStringLiteral("MESSAGE_ID"));
        if (!theme.isNull())
            row.ThemeId = theme.toInt();
        if (!message.isNull())
            row.MessageId = message.toInt();
        row.Descr = query.FieldByName(QStringLiteral("DESCR")).toString();
        const QVariant group = query.FieldByName(QStringLiteral("GROUP_NAME"));
        // Group stays nullopt for a NULL GROUP_NAME, while Descr turns NULL into an empty string.
        if (!group.isNull())
            row.Group = group.toString();
        rows.append(row);
    }
    return rows;
}

void BookmarkStore::MarkInStep(qint32 id)
{
    ExecParams(cdm_, QStringLiteral("UPDATE bookmarks SET STATUS='O' WHERE ID=:ID"), {id}, false);
}

void BookmarkStore::Renumber(qint32 localId, qint32 serverId)
{
    // The number and the status change in one statement. serverId comes first because :SERVER
    // appears before :LOCAL.
    ExecParams(cdm_, QStringLiteral("UPDATE bookmarks SET ID=:SERVER, STATUS='O' WHERE ID=:LOCAL"), {serverId, localId},
               false);
}

qint32 BookmarkStore::HighestId()
{
    // coalesce turns the max of an empty table, which is NULL, into 0.
    return QueryValue(cdm_, QStringLiteral("SELECT coalesce(max(id), 0) as id FROM bookmarks")).toInt();
}

} // namespace brevanto
