/*
 * Builds the data module. Every query is constructed against the connection idMain and gets its
 * SQL text here, but only six are prepared by PrepareQueries and unprepared again by
 * UnprepareQueries and the destructor. itMain is the connection's default transaction, and
 * ispUpdateMessages is bound to the stored procedure UPDATE_MESSAGES.
 */
#include "core/store/CommonDataModule.h"

#include "core/store/DbError.h"
#include "core/store/ThemesMessagesText.h"

using namespace Qt::StringLiterals;

namespace brevanto {

// itMain is taken from idMain, which works because idMain is declared before it.
TCDM::TCDM()
    : itMain(idMain.DefaultTransaction()),
      iqQuery(idMain),
      iqUnreadUnsent(idMain),
      iqThemes(idMain),
      iqMessage(idMain),
      iqInsertMessage(idMain),
      iqMessagesFromId(idMain),
      iqAnswers(idMain),
      iqThemesMessages(idMain),
      iqBookmarks(idMain),
      iqBookmarkGroups(idMain),
      iqThemesByFirst(idMain),
      iqThemesByLast(idMain),
      iqBoardCounts(idMain),
      ispUpdateMessages(idMain, QStringLiteral("UPDATE_MESSAGES"))
{
    // Counts the unread messages, minus the unread ones lying in the tree under a message with
    // INTERESTED 'F'. The recursive part starts from each such message and passes 'F' down to
    // every descendant, so the whole subtree is subtracted. The subquery unsent counts the
    // messages with is_answer 'T'.
    iqUnreadUnsent.SQL() = QStringList{
        u"  SELECT "_s,
        u"    (select count(*) from messages where readed = 'F') - count(*) unread,"_s,
        u"    (select count(*) from messages where is_answer = 'T') unsent"_s,
        u"  FROM"_s,
        u"    MESSAGES m,"_s,
        u"    ("_s,
        u"      WITH RECURSIVE"_s,
        u"       MESSAGE_TREE AS"_s,
        u"       ("_s,
        u"         SELECT "_s,
        u"           ID, INTERESTED"_s,
        u"         FROM"_s,
        u"           MESSAGES"_s,
        u"         WHERE"_s,
        u"           INTERESTED='F'"_s,
        u"         UNION ALL"_s,
        u"         SELECT "_s,
        // Qualified: Firebird 3 rejects the bare ID here as ambiguous between m and mt.
        u"           m.ID, IIF(m.INTERESTED='T' AND mt.INTERESTED='T', 'T', 'F') INTERESTED"_s,
        u"         FROM"_s,
        u"           MESSAGES m JOIN MESSAGE_TREE mt ON m.PARENT_ID=mt.ID"_s,
        u"        )"_s,
        u"       SELECT DISTINCT ID FROM MESSAGE_TREE"_s,
        u"    ) u"_s,
        u"  where m.READED = 'F'"_s,
        u"    and u.ID=m.ID"_s,
    };
    // Pages the root messages (parent_id 0), answers first. They are then ordered by first date,
    // or by last reply date falling back to the message date, as :P_SORT says. Any other :P_SORT
    // makes the CASE null, so only is_answer orders the rows. ROWS picks an inclusive, 1-based
    // range; for example, 21 TO 40 is the second page of 20.
    iqThemes.SQL() = QStringList{
        u"SELECT "_s,
        u"  theme_id"_s,
        u"FROM "_s,
        u"  messages "_s,
        u"WHERE "_s,
        u"  parent_id=0"_s,
        u"ORDER BY "_s,
        u"  IS_ANSWER DESC,"_s,
        u"  CASE"_s,
        u"    WHEN :P_SORT = cast('FIRST' as varchar(5)) then message_date"_s,
        u"    WHEN :P_SORT = cast('LAST' as varchar(5)) then coalesce(last_message_date, message_date, last_message_date)"_s,
        u"  END DESC ROWS :ROW_FROM TO :ROW_TO"_s,
    };
    iqMessage.SQL() = QStringList{
        u"SELECT"_s,
        u"  id, theme_id, parent_id, author, message_date, subj, is_answer,"_s,
        u"  readed, interested, text"_s,
        u"FROM "_s,
        u"  messages "_s,
        u"WHERE "_s,
        u"  id = :ID"_s,
    };
    // INTERESTED is not in the column list, so a new row takes that column's default.
    iqInsertMessage.SQL() = QStringList{
        u"INSERT INTO messages(ID, PARENT_ID, THEME_ID, AUTHOR, MESSAGE_DATE, SUBJ, TEXT, IS_ANSWER, READED) "_s,
        u"VALUES (:ID, :PARENT_ID, :THEME_ID, :AUTHOR, :DATE, :SUBJ, :TEXT, :IS_ANSWER, :READED)"_s,
    };
    // Every message number above :ID, in no particular order.
    iqMessagesFromId.SQL() = QStringList{u"select id from messages where id > :ID"_s};
    // Answers waiting to be sent, newest first. When :HAS_CHILDREN is 'TRUE', only those that
    // already have a reply under them are returned; any other value returns all of them.
    iqAnswers.SQL() = QStringList{
        u"SELECT"_s,
        u"  id, parent_id, theme_id, message_date, author,"_s,
        u"  subj, text"_s,
        u"FROM"_s,
        u"  messages m"_s,
        u"WHERE"_s,
        u"  is_answer = 'T' AND"_s,
        u"  (CAST(:HAS_CHILDREN as VARCHAR(5)) <> 'TRUE' OR"_s,
        u"    (SELECT count(id) FROM messages m1 WHERE m1.parent_id = m.id)>0"_s,
        u"  )"_s,
        u"ORDER BY"_s,
        u"  message_date DESC"_s,
    };
    iqThemesMessages.SQL() = ThemesMessagesText(u"1"_s);
    // Sorts by the raw group_name, so a null group and an empty one are ordered apart, unlike
    // BookmarkListing::All, which folds them together.
    iqBookmarks.SQL() = QStringList{
        u"SELECT"_s,
        u"  b.id, b.group_name, b.descr, b.message_id, b.theme_id,"_s,
        u"  mm.subj message_subj, mm.author message_author, mm.message_date,"_s,
        u"  mt.subj theme_subj, mt.author theme_author, mt.message_date theme_date"_s,
        u"FROM"_s,
        u"  bookmarks b LEFT JOIN messages mm ON mm.id=b.message_id"_s,
        u"              LEFT JOIN messages mt ON mt.id=b.theme_id"_s,
        u"WHERE"_s,
        u"  b.status<>'D'"_s,
        u"ORDER BY"_s,
        u"  b.group_name, b.theme_id, b.message_id"_s,
    };
    // DISTINCT counts every null group_name as one, so a null group comes out as a single row of
    // its own.
    iqBookmarkGroups.SQL() = QStringList{
        u"SELECT DISTINCT group_name "_s,
        u"FROM bookmarks"_s,
        u"WHERE status<>'D'"_s,
        u"ORDER BY group_name"_s,
    };
    // Each walks one descending index; the number breaks ties between equal dates, so that the
    // pages of one order never share or skip a theme.
    iqThemesByFirst.SQL() = QStringList{
        u"SELECT theme_id FROM board_roots"_s,
        u"ORDER BY is_answer DESC, sort_first DESC, id DESC"_s,
        u"ROWS :ROW_FROM TO :ROW_TO"_s,
    };
    iqThemesByLast.SQL() = QStringList{
        u"SELECT theme_id FROM board_roots"_s,
        u"ORDER BY is_answer DESC, sort_last DESC, id DESC"_s,
        u"ROWS :ROW_FROM TO :ROW_TO"_s,
    };
    // With an empty board_counts, coalesce gives sums of 0 instead of NULL, and count(*) gives 0
    // kept_rows.
    iqBoardCounts.SQL() = QStringList{
        u"SELECT coalesce(sum(unread), 0) unread, coalesce(sum(unsent), 0) unsent, count(*) kept_rows"_s,
        u"FROM board_counts"_s,
    };
}

// Only DbError is caught, so a failing commit inside Close is dropped here.
TCDM::~TCDM()
{
    try {
        UnprepareQueries();
        Close();
    } catch (const DbError&) {
        // Nothing can be reported while the module goes away.
    }
}

void TCDM::Open(const QString& databaseName, const QString& user, const QString& password)
{
    idMain.Open(databaseName, user, password);
}

void TCDM::Close() { idMain.Close(); }

// Only these six queries are prepared; the others are left unprepared here.
void TCDM::PrepareQueries()
{
    iqUnreadUnsent.Prepare();
    iqThemes.Prepare();
    iqMessage.Prepare();
    iqInsertMessage.Prepare();
    iqMessagesFromId.Prepare();
    iqAnswers.Prepare();
}

void TCDM::UnprepareQueries()
{
    iqUnreadUnsent.Unprepare();
    iqThemes.Unprepare();
    iqMessage.Unprepare();
    iqInsertMessage.Unprepare();
    iqMessagesFromId.Unprepare();
    iqAnswers.Unprepare();
}

} // namespace brevanto
