/*
 * Edits BOOKMARKS rows through the TCDM. Statements go through ExecParams, and reads go through
 * the shared query iqQuery, which a scope guard closes on every exit, exceptions included.
 * Bookmarks added here take negative ids, and rows with status 'D' are hidden from reads and
 * edits. Delete removes rows of status 'N' outright and marks the others 'D'.
 */
#include "core/store/BookmarkEditStore.h"

#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"

#include <QScopeGuard>

namespace brevanto {
namespace {

QVariant OptionalValue(const std::optional<qint32>& value)
{
    // An absent id binds NULL.
    return value ? QVariant(*value) : QVariant();
}

// An empty text bound as '' rather than NULL: DESCR is NOT NULL and the tab groups '' and NULL alike.
QVariant Text(const QString& value)
{
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

} // namespace

BookmarkEditStore::BookmarkEditStore(TCDM& cdm)
    : cdm_(cdm)
{
}

qint32 BookmarkEditStore::NextLocalId()
{
    const QVariant lowest = QueryValue(cdm_, QStringLiteral("SELECT min(id) FROM bookmarks"));
    // Two below the lowest id and never above -2: a lowest id of 15 gives -2, a lowest id of -4
    // gives -6, and an empty table gives -2.
    return std::min(lowest.isNull() ? 0 : lowest.toInt(), 0) - 2;
}

qint32 BookmarkEditStore::Add(const NewBookmark& bookmark)
{
    const qint32 id = NextLocalId();
    ExecParams(cdm_,
               QStringLiteral("INSERT INTO bookmarks (ID, MESSAGE_ID, THEME_ID, DESCR, DATE_TIME, GROUP_NAME) "
                              "VALUES (:ID, :MSG_ID, :THEME_ID, :DESCR, :DT, :GRP)"),
               {id, OptionalValue(bookmark.MessageId), OptionalValue(bookmark.ThemeId), Text(bookmark.Comment),
                bookmark.Made, Text(bookmark.Group)},
               false);
    return id;
}

std::optional<BookmarkTexts> BookmarkEditStore::Read(qint32 id)
{
    SqlQuery& query = cdm_.iqQuery;
    query.SetSQL(QStringLiteral("SELECT group_name, descr FROM bookmarks WHERE ID=:ID AND status<>'D'"));
    query.ParamByName(QStringLiteral("ID")).SetValue(id);
    // The guard is made before Open, so the shared query is closed even when Open throws.
    const auto close = qScopeGuard([&query] { query.Close(); });
    query.Open();
    if (query.Eof())
        return std::nullopt;
    return BookmarkTexts{query.Field(0).toString(), query.Field(1).toString()};
}

bool BookmarkEditStore::Update(qint32 id, const BookmarkTexts& texts)
{
    // A missing or deleted row gives false, and no update runs.
    if (!Read(id))
        return false;
    ExecParams(cdm_, QStringLiteral("UPDATE bookmarks SET group_name=:GRP, descr=:DESCR WHERE ID=:ID AND status<>'D'"),
               {Text(texts.Group), Text(texts.Comment), id}, false);
    return true;
}

void BookmarkEditStore::MoveToGroup(const QList<qint32>& ids, const QString& group)
{
    // One statement per id; a deleted or missing id changes nothing.
    for (const qint32 id : ids)
        ExecParams(cdm_, QStringLiteral("UPDATE bookmarks SET group_name=:GRP WHERE ID=:ID AND status<>'D'"),
                   {Text(group), id}, false);
}

void BookmarkEditStore::RenameGroup(const QString& oldName, const QString& newName)
{
    // coalesce lets an old name of '' also match rows whose group is NULL.
    ExecParams(cdm_,
               QStringLiteral("UPDATE bookmarks SET group_name=:NEW WHERE coalesce(group_name, '')=:OLD "
                              "AND status<>'D'"),
               {Text(newName), Text(oldName)}, false);
}

void BookmarkEditStore::Delete(const QList<qint32>& ids)
{
    for (const qint32 id : ids) {
        // Order matters: marking first would turn an 'N' row into 'D' before the DELETE could
        // match it.
        ExecParams(cdm_, QStringLiteral("DELETE FROM bookmarks WHERE status='N' AND ID=:ID"), {id}, false);
        ExecParams(cdm_, QStringLiteral("UPDATE bookmarks SET status='D' WHERE ID=:ID"), {id}, false);
    }
}

QStringList BookmarkEditStore::GroupNames()
{
    SqlQuery& query = cdm_.iqQuery;
    // NULL and '' collapse into one '' entry, ordered by the database.
    query.SetSQL(QStringLiteral("SELECT DISTINCT coalesce(group_name, '') FROM bookmarks WHERE status<>'D' "
                                "ORDER BY 1"));
    const auto close = qScopeGuard([&query] { query.Close(); });
    query.Open();
    QStringList names;
    for (; !query.Eof(); query.Next())
        names << query.Field(0).toString();
    return names;
}

bool BookmarkEditStore::IsUnsentMessage(qint32 id)
{
    SqlQuery& query = cdm_.iqQuery;
    query.SetSQL(QStringLiteral("SELECT is_answer FROM messages WHERE ID=:ID"));
    query.ParamByName(QStringLiteral("ID")).SetValue(id);
    const auto close = qScopeGuard([&query] { query.Close(); });
    query.Open();
    // False for a missing message as well as for any is_answer other than "T".
    return !query.Eof() && query.Field(0).toString() == QStringLiteral("T");
}

} // namespace brevanto
