/*
 * Reads and updates the board's messages through the queries of the shared data module. Whether
 * BoardCounts reports kept counts is asked once and cached. That answer chooses the query set for
 * theme pages and for unread/unsent totals. Each opened query is closed by a scope guard, even
 * when reading throws. Writes either commit itMain directly or go through ExecFormat and ExecSql.
 */
#include "core/board/BoardStore.h"

#include "core/store/BoardCounts.h"
#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/store/ThemesMessagesText.h"

#include <QScopeGuard>
#include <QStringList>

namespace brevanto {

// The mark-read statement is prepared once on cdm.idMain and reused with a new ID for each call.
BoardStore::BoardStore(TCDM& cdm)
    : cdm_(cdm)
    , markRead_(cdm.idMain)
{
    markRead_.SetSQL(QStringLiteral("update messages set readed = 'T' where id = :ID"));
}

namespace {

// Rows of finished transactions in BOARD_COUNTS beyond which a count folds them into one.
constexpr qint64 kFoldAbove = 64;

} // namespace

// The answer is cached for this store's lifetime; a later change in the database is not seen.
bool BoardStore::Kept()
{
    if (!kept_)
        kept_ = BoardCounts(cdm_).Kept();
    return *kept_;
}

// Without kept counts, one query takes the order as P_SORT, either "LAST" or "FIRST"; with kept
// counts, each order has its own query. Both use the ROW_FROM..ROW_TO range and return THEME_ID in
// the query's order.
QVector<int> BoardStore::PageThemeIds(ThemeRowRange range, bool sortByLastMessage)
{
    const bool kept = Kept();
    SqlQuery& q = !kept ? cdm_.iqThemes : sortByLastMessage ? cdm_.iqThemesByLast : cdm_.iqThemesByFirst;
    if (!kept)
        q.ParamByName(QStringLiteral("P_SORT")).SetValue(sortByLastMessage ? QStringLiteral("LAST")
                                                                           : QStringLiteral("FIRST"));
    q.ParamByName(QStringLiteral("ROW_FROM")).SetValue(range.RowFrom);
    q.ParamByName(QStringLiteral("ROW_TO")).SetValue(range.RowTo);
    QVector<int> ids;
    q.Open();
    // The guard closes the query on return and when a read throws, leaving the shared query ready
    // for the next call.
    const auto close = qScopeGuard([&q] { q.Close(); });
    for (; !q.Eof(); q.Next())
        ids.append(q.FieldByName(QStringLiteral("THEME_ID")).toInt());
    return ids;
}

// The theme ids are written into the query text as a comma list. An empty list is passed as "0"
// rather than as an empty text.
std::vector<BoardRow> BoardStore::ThemesMessages(const QVector<int>& themeIds)
{
    QStringList list;
    list.reserve(themeIds.size());
    for (int id : themeIds)
        list.append(QString::number(id));
    SqlQuery& q = cdm_.iqThemesMessages;
    const QStringList text = ThemesMessagesText(list.isEmpty() ? QStringLiteral("0") : list.join(u','));
    // The SQL is replaced only when the text differs, so rebuilding the same themes leaves the
    // query as it stands.
    if (q.SQL() != text)
        q.SQL() = text;

    std::vector<BoardRow> rows;
    q.Open();
    const auto close = qScopeGuard([&q] { q.Close(); });
    // Field positions are looked up by name once, before the loop, rather than for every row.
    const int id = q.FieldIndex(QStringLiteral("ID"));
    const int themeId = q.FieldIndex(QStringLiteral("THEME_ID"));
    const int parentId = q.FieldIndex(QStringLiteral("PARENT_ID"));
    const int author = q.FieldIndex(QStringLiteral("AUTHOR"));
    const int date = q.FieldIndex(QStringLiteral("MESSAGE_DATE"));
    const int subj = q.FieldIndex(QStringLiteral("SUBJ"));
    const int isAnswer = q.FieldIndex(QStringLiteral("IS_ANSWER"));
    const int readed = q.FieldIndex(QStringLiteral("READED"));
    const int interested = q.FieldIndex(QStringLiteral("INTERESTED"));
    const int textLen = q.FieldIndex(QStringLiteral("TEXTLEN"));
    for (; !q.Eof(); q.Next()) {
        BoardRow row;
        row.Record.Id = q.Field(id).toInt();
        row.Record.ThemeId = q.Field(themeId).toInt();
        row.Record.ParentId = q.Field(parentId).toInt();
        row.Record.Author = q.Field(author).toString();
        row.Record.MessageDate = q.Field(date).toDateTime();
        // The flags come back as text and are read through FlagIsSet.
        row.Record.IsAnswer = FlagIsSet(q.Field(isAnswer).toString());
        row.Record.Readed = FlagIsSet(q.Field(readed).toString());
        row.Record.Interested = FlagIsSet(q.Field(interested).toString());
        row.Subj = q.Field(subj).toString();
        row.TextLen = q.Field(textLen).toInt();
        rows.push_back(std::move(row));
    }
    return rows;
}

// With kept counts, the totals and KEPT_ROWS come from iqBoardCounts; otherwise iqUnreadUnsent
// serves. No row leaves counts default-constructed.
UnreadUnsent BoardStore::CountUnreadUnsent()
{
    const bool kept = Kept();
    SqlQuery& q = kept ? cdm_.iqBoardCounts : cdm_.iqUnreadUnsent;
    UnreadUnsent counts;
    // keptRows stays 0 without kept counts, so only the counts path can fold. For example, 65 rows
    // runs BOARD_COUNTS_FOLD and 64 do not. The inner block closes the query before the fold runs.
    qint64 keptRows = 0;
    {
        q.Open();
        const auto close = qScopeGuard([&q] { q.Close(); });
        if (!q.Eof()) {
            counts.Unread = q.FieldByName(QStringLiteral("UNREAD")).toLongLong();
            counts.Unsent = q.FieldByName(QStringLiteral("UNSENT")).toLongLong();
            if (kept)
                keptRows = q.FieldByName(QStringLiteral("KEPT_ROWS")).toLongLong();
        }
    }
    // Every writing transaction leaves a row; folding them keeps the sum a read of a few rows.
    if (keptRows > kFoldAbove)
        ExecSql(cdm_, QStringLiteral("execute procedure BOARD_COUNTS_FOLD"), false);
    return counts;
}

// Gives nullopt only when no row has the id.
std::optional<QString> BoardStore::MessageText(int id)
{
    SqlQuery& q = cdm_.iqMessage;
    q.ParamByName(QStringLiteral("ID")).SetValue(id);
    q.Open();
    const auto close = qScopeGuard([&q] { q.Close(); });
    if (q.Eof())
        return std::nullopt;
    return q.FieldByName(QStringLiteral("TEXT")).toString();
}

// The full stored message is read through a fresh DraftStore on the same data module.
std::optional<StoredMessage> BoardStore::Message(int id)
{
    return DraftStore(cdm_).Read(id);
}

// itMain is committed right away, so the read mark stays even if later work fails.
void BoardStore::MarkRead(int id)
{
    markRead_.ParamByName(QStringLiteral("ID")).SetValue(id);
    markRead_.ExecSQL();
    cdm_.itMain.Commit();
}

// Marks every message of the theme in one statement, with the id written into the text as %d.
void BoardStore::MarkThemeRead(int themeId)
{
    ExecFormat(cdm_, QStringLiteral("UPDATE messages SET readed='T' WHERE theme_id=%d"), {themeId}, true);
}

// The flag is stored as 'T' or 'F'.
void BoardStore::SetInterested(int id, bool interested)
{
    ExecFormat(cdm_, QStringLiteral("UPDATE messages SET interested='%s' WHERE id=%d"),
               {interested ? QStringLiteral("T") : QStringLiteral("F"), id}, true);
}

qint64 BoardStore::CountThemesSince(const QDate& day)
{
    // The day in a form the database reads on any system, built from the date's numbers only.
    const QString literal = day.toString(QStringLiteral("dd.MM.yyyy"));
    // Counts themes, the rows whose id is their own theme_id, whose last message is on or after
    // the given day.
    return QueryValue(cdm_, QStringLiteral("SELECT count(*) FROM messages WHERE id=theme_id and "
                                           "last_message_date>='") +
                                literal + u'\'')
        .toLongLong();
}

} // namespace brevanto
