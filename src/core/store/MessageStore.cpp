/*
 * Reads and changes the rows of MESSAGES for the download, the merge and the posting of messages.
 * Most writes go through ExecParams on the data module; the prepared statements iqInsertMessage,
 * iqMessagesFromId, iqAnswers and iqMessage are bound and run in place. The one query the store
 * owns, lookup_, is built once in the constructor and rebound on every Holds call. Each read
 * closes its cursor through a scope guard, even when it throws. A post the server accepted is
 * renumbered with ReparentAnswers, MoveTheme and RenumberPosted, and Unsent stops returning the
 * row once is_answer reads 'F'.
 */
#include "core/store/MessageStore.h"

#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"

#include <QScopeGuard>

namespace brevanto {
namespace {

// IS_ANSWER and READED hold the one-letter flags "T" and "F", which MarkReadUpTo and Unsent also
// compare against.
QString Flag(bool set) { return set ? QStringLiteral("T") : QStringLiteral("F"); }

} // namespace

MessageStore::MessageStore(TCDM& cdm)
    : cdm_(cdm)
    , lookup_(cdm.idMain)
{
    // coalesce maps a null id to 0, and Holds reads 0 as "not held", so neither a null id nor the
    // number 0 is ever reported as stored.
    lookup_.SetSQL(QStringLiteral("select coalesce(id, 0) as id from messages where id = :ID"));
}

void MessageStore::Insert(const MessageRow& row)
{
    SqlQuery& insert = cdm_.iqInsertMessage;
    insert.ParamByName(QStringLiteral("ID")).SetValue(row.Id);
    insert.ParamByName(QStringLiteral("PARENT_ID")).SetValue(row.ParentId);
    insert.ParamByName(QStringLiteral("THEME_ID")).SetValue(row.ThemeId);
    insert.ParamByName(QStringLiteral("AUTHOR")).SetValue(row.Author);
    insert.ParamByName(QStringLiteral("DATE")).SetValue(row.Date);
    insert.ParamByName(QStringLiteral("SUBJ")).SetValue(row.Subj);
    insert.ParamByName(QStringLiteral("TEXT")).SetValue(row.Text);
    insert.ParamByName(QStringLiteral("IS_ANSWER")).SetValue(Flag(row.IsAnswer));
    insert.ParamByName(QStringLiteral("READED")).SetValue(Flag(row.Readed));
    insert.ExecSQL();
}

void MessageStore::Replace(qint32 storedId, const MessageRow& row)
{
    // Every column but IS_ANSWER and READED is overwritten, so the stored row keeps its read and
    // unsent flags. The values follow the order of the parameters in the statement, with storedId
    // last for :MID.
    ExecParams(cdm_,
               QStringLiteral("update messages set ID = :ID, PARENT_ID = :PARENT_ID, THEME_ID = :THEME_ID, "
                              "AUTHOR = :AUTHOR, MESSAGE_DATE = :dt, subj = :sbj, text = :txt where id = :MID"),
               {row.Id, row.ParentId, row.ThemeId, row.Author, row.Date, row.Subj, row.Text, storedId}, false);
}

void MessageStore::Delete(qint32 id)
{
    ExecParams(cdm_, QStringLiteral("DELETE FROM MESSAGES WHERE ID=:ID"), {id}, false);
}

QSet<qint32> MessageStore::IdsAbove(qint32 id)
{
    // The row set comes from the data module's statement; only the number in its first column is
    // kept. Duplicates collapse in the set.
    SqlQuery& query = cdm_.iqMessagesFromId;
    query.ParamByName(QStringLiteral("ID")).SetValue(id);
    const auto close = qScopeGuard([&query] { query.Close(); });
    query.Open();
    QSet<qint32> ids;
    for (; !query.Eof(); query.Next())
        ids.insert(query.Field(0).toInt());
    return ids;
}

bool MessageStore::Holds(qint32 id)
{
    lookup_.ParamByName(QStringLiteral("ID")).SetValue(id);
    const auto close = qScopeGuard([this] { lookup_.Close(); });
    lookup_.Open();
    // False when no row came back, and also when the row read 0.
    return !lookup_.Eof() && lookup_.Field(0).toInt() != 0;
}

qint32 MessageStore::HighestId()
{
    return QueryValue(cdm_, QStringLiteral("SELECT coalesce(max(id), 0) FROM messages")).toInt();
}

qint32 MessageStore::HighestIdUpTo(qint32 id)
{
    // For example, with rows 10, 40 and 60 stored, HighestIdUpTo(50) gives 40 and HighestIdUpTo(5)
    // gives 0.
    return QueryValue(cdm_, QStringLiteral("SELECT coalesce(max(id), 0) FROM messages WHERE id <= %1").arg(id)).toInt();
}

void MessageStore::MarkReadUpTo(qint32 id)
{
    // Only rows still at 'F' are touched, so rows that are already read are not rewritten.
    ExecParams(cdm_, QStringLiteral("UPDATE messages SET readed='T' WHERE id <= :ID and readed ='F'"), {id}, false);
}

void MessageStore::UpdateThemeDates()
{
    cdm_.ispUpdateMessages.ExecProc();
}

void MessageStore::DeleteThemesOlderThan(int days)
{
    // The number of days is the program's own setting; the database subtracts it from the timestamp.
    SqlQuery& query = cdm_.iqQuery;
    // This replaces the text of the module's shared iqQuery, so whoever uses it next sets its own.
    // The statement picks roots (ID = THEME_ID) whose LAST_MESSAGE_DATE is older than the limit,
    // drops the bookmarked themes, then deletes every message of the themes that remain.
    query.SQL() = QStringList{
        QStringLiteral("DELETE FROM MESSAGES m"),
        QStringLiteral("WHERE"),
        QStringLiteral("   m.THEME_ID IN ("),
        QStringLiteral("     SELECT ID FROM"),
        QStringLiteral("       (SELECT ID, THEME_ID FROM MESSAGES WHERE ID=THEME_ID AND LAST_MESSAGE_DATE<CURRENT_TIMESTAMP-")
            + QString::number(days) + u')',
        QStringLiteral("     WHERE"),
        QStringLiteral("       THEME_ID NOT IN (SELECT THEME_ID FROM BOOKMARKS WHERE THEME_ID is not null UNION SELECT "
                       "m.THEME_ID FROM BOOKMARKS b, MESSAGES m WHERE m.ID=b.MESSAGE_ID AND b.MESSAGE_ID is not null)"),
        // What the member wrote and has not sent yet is never deleted unseen.
        QStringLiteral("       AND THEME_ID NOT IN (SELECT THEME_ID FROM MESSAGES WHERE IS_ANSWER='T' AND THEME_ID is not "
                       "null)"),
        QStringLiteral("   )"),
    };
    query.ExecSQL();
}

QList<qint32> MessageStore::UnsentIds(bool withAnswersOnly)
{
    SqlQuery& query = cdm_.iqAnswers;
    // The parameter takes the words TRUE or FALSE as text, not a boolean.
    query.ParamByName(QStringLiteral("HAS_CHILDREN"))
        .SetValue(withAnswersOnly ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    const auto close = qScopeGuard([&query] { query.Close(); });
    query.Open();
    QList<qint32> ids;
    for (; !query.Eof(); query.Next())
        ids.append(query.FieldByName(QStringLiteral("ID")).toInt());
    return ids;
}

std::optional<UnsentMessage> MessageStore::Unsent(qint32 id)
{
    SqlQuery& message = cdm_.iqMessage;
    message.ParamByName(QStringLiteral("ID")).SetValue(id);
    const auto close = qScopeGuard([&message] { message.Close(); });
    message.Open();
    // A row already renumbered by RenumberPosted reads 'F' here, so a second posting attempt finds
    // nothing to send.
    if (message.Eof() || message.FieldByName(QStringLiteral("IS_ANSWER")).toString() != QStringLiteral("T"))
        return std::nullopt;
    UnsentMessage row;
    row.Id = id;
    const QVariant parent = message.FieldByName(QStringLiteral("PARENT_ID"));
    // A null PARENT_ID leaves ParentId empty, and NewTheme is then false; only a stored 0 marks a
    // new theme.
    if (!parent.isNull())
        row.ParentId = parent.toInt();
    row.Author = message.FieldByName(QStringLiteral("AUTHOR")).toString();
    row.Subj = message.FieldByName(QStringLiteral("SUBJ")).toString();
    row.Text = message.FieldByName(QStringLiteral("TEXT")).toString();
    return row;
}

void MessageStore::ReparentAnswers(qint32 localId, qint32 serverId)
{
    // Answers written under the local row now hang under its server number; the row itself is
    // renumbered by RenumberPosted.
    ExecParams(cdm_, QStringLiteral("update messages set parent_id = :SERVER where parent_id = :LOCAL"),
               {serverId, localId}, false);
}

void MessageStore::MoveTheme(qint32 localId, qint32 serverId)
{
    ExecParams(cdm_, QStringLiteral("update messages set theme_id = :SERVER where theme_id = :LOCAL"),
               {serverId, localId}, false);
}

void MessageStore::RenumberPosted(qint32 localId, qint32 serverId, const QDateTime& serverDate, bool newTheme)
{
    if (newTheme) {
        // A new theme is its own root, so its theme_id follows its new number as well. Clearing
        // is_answer takes it out of UnsentIds.
        ExecParams(cdm_,
                   QStringLiteral("update messages set id = :SERVER, theme_id = :SERVER, message_date = :DT, "
                                  "is_answer = 'F' where id = :LOCAL"),
                   {serverId, serverDate, localId}, false);
    } else {
        ExecParams(cdm_,
                   QStringLiteral("update messages set id = :SERVER, message_date = :DT, is_answer = 'F' "
                                  "where id = :LOCAL"),
                   {serverId, serverDate, localId}, false);
    }
}

} // namespace brevanto

namespace brevanto {

QList<qint32> MessageStore::PostedTwins(const UnsentMessage& row, qint32 aboveId)
{
    // The text is a blob: compared here rather than by the database.
    SqlQuery query(cdm_.idMain);
    // is_answer = 'F' keeps the unsent row itself out of the result. The ordering by id gives the
    // ascending order the caller gets.
    query.SetSQL(QStringLiteral("select id, text from messages where id > :ABOVE and is_answer = 'F' "
                                "and author = :AUTHOR and parent_id = :PARENT and subj = :SUBJ order by id"));
    query.ParamByName(QStringLiteral("ABOVE")).SetValue(aboveId);
    query.ParamByName(QStringLiteral("AUTHOR")).SetValue(row.Author);
    // An empty ParentId is bound as 0, so it matches the stored roots whose parent_id is 0.
    query.ParamByName(QStringLiteral("PARENT")).SetValue(row.ParentId.value_or(0));
    query.ParamByName(QStringLiteral("SUBJ")).SetValue(row.Subj);
    const auto close = qScopeGuard([&query] { query.Close(); });
    query.Open();
    QList<qint32> ids;
    for (; !query.Eof(); query.Next()) {
        // Only an exact match counts, letter case and blanks included.
        if (query.Field(1).toString() == row.Text)
            ids.append(query.Field(0).toInt());
    }
    return ids;
}

void MessageStore::MarkRead(qint32 id)
{
    ExecParams(cdm_, QStringLiteral("update messages set readed = 'T' where id = :ID"), {id}, false);
}

} // namespace brevanto
