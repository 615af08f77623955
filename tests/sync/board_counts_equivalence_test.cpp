// The pages of themes and the unread and unsent counts the database keeps for the board, against
// the statements over every message they replace, on random copies and after every kind of write
// the program makes: merges of downloads, read marks, interest marks, drafts, posting's
// renumbering, change records and the purge of old themes.
#include "SyncFixture.h"

#include "core/board/BoardStore.h"
#include "core/board/PageMath.h"
#include "core/store/BoardCounts.h"
#include "core/store/Common.h"
#include "core/store/DraftStore.h"
#include "core/store/MessageStore.h"
#include "core/store/SchemaUpgrade.h"

#include <algorithm>
#include <map>
#include <random>

using namespace brevanto;
using namespace brevanto::test;
using namespace Qt::StringLiterals;

namespace {

// The statements the kept tables replace, word for word: the reference every result is held to.
const QStringList kReferenceUnreadUnsent = {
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
    u"           m.ID, IIF(m.INTERESTED='T' AND mt.INTERESTED='T', 'T', 'F') INTERESTED"_s,
    u"         FROM"_s,
    u"           MESSAGES m JOIN MESSAGE_TREE mt ON m.PARENT_ID=mt.ID"_s,
    u"        )"_s,
    u"       SELECT DISTINCT ID FROM MESSAGE_TREE"_s,
    u"    ) u"_s,
    u"  where m.READED = 'F'"_s,
    u"    and u.ID=m.ID"_s,
};

const QStringList kReferenceThemes = {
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

constexpr int kThemesPerPage = 4;

QString KeyText(const QVariant& value)
{
    if (value.isNull())
        return u"(null)"_s;
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(Qt::ISODateWithMs);
    return value.toString();
}

class BoardCountsTest : public SyncTest {
protected:
    BoardCountsTest()
        : rng_(7)
    {
        settings_.DeleteOldThemes = false;
    }

    [[nodiscard]] UnreadUnsent ReferenceCounts()
    {
        SqlQuery query(cdm_.idMain);
        query.SQL() = kReferenceUnreadUnsent;
        query.Open();
        const UnreadUnsent counts{query.FieldByName(u"UNREAD"_s).toLongLong(),
                                  query.FieldByName(u"UNSENT"_s).toLongLong()};
        query.Close();
        return counts;
    }

    [[nodiscard]] QVector<int> ReferencePage(bool byLast, ThemeRowRange range)
    {
        SqlQuery query(cdm_.idMain);
        query.SQL() = kReferenceThemes;
        query.ParamByName(u"P_SORT"_s).SetValue(byLast ? u"LAST"_s : u"FIRST"_s);
        query.ParamByName(u"ROW_FROM"_s).SetValue(range.RowFrom);
        query.ParamByName(u"ROW_TO"_s).SetValue(range.RowTo);
        QVector<int> ids;
        for (query.Open(); !query.Eof(); query.Next())
            ids.append(query.Field(0).toInt());
        query.Close();
        return ids;
    }

    // The sort key of each theme in one order, as the reference sees it.
    [[nodiscard]] std::map<int, QString> Keys(bool byLast)
    {
        SqlQuery query(cdm_.idMain);
        query.SetSQL(u"select theme_id, is_answer, message_date, coalesce(last_message_date, message_date) "
                     "from messages where parent_id = 0"_s);
        std::map<int, QString> keys;
        for (query.Open(); !query.Eof(); query.Next())
            keys[query.Field(0).toInt()] = KeyText(query.Field(1)) + u'|' + KeyText(query.Field(byLast ? 3 : 2));
        query.Close();
        return keys;
    }

    // Same counts, and every page holds themes of the same keys in the same places. The reference
    // leaves the order of themes with equal keys to the database (no key of its own breaks the
    // tie), so within a run of equal keys, which may straddle pages, only the themes must agree.
    void ExpectAsReference(const std::string& step)
    {
        SCOPED_TRACE(step);
        ASSERT_TRUE(BoardCounts(cdm_).Kept());
        BoardStore store(cdm_);
        const UnreadUnsent reference = ReferenceCounts();
        const UnreadUnsent kept = store.CountUnreadUnsent();
        EXPECT_EQ(kept.Unread, reference.Unread);
        EXPECT_EQ(kept.Unsent, reference.Unsent);
        EXPECT_EQ(BoardCounts(cdm_).Messages(), Value(u"select count(*) from messages"_s).toLongLong());
        const int roots = Value(u"select count(*) from messages where parent_id = 0"_s).toInt();
        for (const bool byLast : {false, true}) {
            SCOPED_TRACE(byLast ? "by last message" : "by root");
            const std::map<int, QString> keys = Keys(byLast);
            QVector<int> allReference;
            QVector<int> allKept;
            for (int page = 1; page <= roots / kThemesPerPage + 2; ++page) {
                const ThemeRowRange range = PageRowRange(page, kThemesPerPage);
                const QVector<int> expected = ReferencePage(byLast, range);
                const QVector<int> actual = store.PageThemeIds(range, byLast);
                QStringList expectedKeys;
                QStringList actualKeys;
                for (int id : expected)
                    expectedKeys << keys.at(id);
                for (int id : actual)
                    actualKeys << (keys.count(id) ? keys.at(id) : u"not a root"_s);
                EXPECT_EQ(actualKeys.join(u", "_s).toStdString(), expectedKeys.join(u", "_s).toStdString())
                    << "page " << page;
                allReference += expected;
                allKept += actual;
            }
            ASSERT_EQ(allKept.size(), allReference.size());
            for (qsizetype from = 0; from < allReference.size();) {
                qsizetype to = from;
                while (to < allReference.size() && keys.at(allReference[to]) == keys.at(allReference[from]))
                    ++to;
                QVector<int> expected = allReference.mid(from, to - from);
                QVector<int> actual = allKept.mid(from, to - from);
                std::sort(expected.begin(), expected.end());
                std::sort(actual.begin(), actual.end());
                EXPECT_EQ(actual, expected) << "themes of key " << keys.at(allReference[from]).toStdString();
                from = to;
            }
        }
    }

    [[nodiscard]] int Pick(const QList<int>& ids)
    {
        if (ids.isEmpty()) {
            ADD_FAILURE() << "nothing to choose from";
            return 0;
        }
        return ids[std::uniform_int_distribution<qsizetype>(0, ids.size() - 1)(rng_)];
    }
    [[nodiscard]] bool Chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(rng_) < percent; }
    [[nodiscard]] QList<int> Ids(const QString& sql)
    {
        QList<int> ids;
        SqlQuery query(cdm_.idMain);
        query.SetSQL(sql);
        for (query.Open(); !query.Eof(); query.Next())
            ids.append(query.Field(0).toInt());
        query.Close();
        return ids;
    }

    // A date for the next forum message: with ties, one of a few minutes only.
    [[nodiscard]] QDateTime NextDate()
    {
        ++clock_;
        return ties_ ? base_.addSecs(60 * std::uniform_int_distribution<int>(0, 5)(rng_)) : base_.addSecs(clock_);
    }

    // New themes and answers on the forum, answering anything it holds, deep branches included.
    void GrowForum(int themes, int answers)
    {
        for (int i = 0; i < themes; ++i)
            forumIds_.append(forum_.AddTheme(u"ivan"_s, u"Тема %1"_s.arg(forumIds_.size()), u"t"_s, NextDate()));
        for (int i = 0; i < answers; ++i) {
            // Half answer one of the newest messages: threads go deep.
            const int parent = Chance(50) ? forumIds_[std::max<qsizetype>(0, forumIds_.size() - 1 - i % 3)]
                                          : Pick(forumIds_);
            forumIds_.append(forum_.AddReply(parent, u"petr"_s, u"Ответ"_s, u"a"_s, NextDate()));
        }
    }

    void Refresh()
    {
        EXPECT_TRUE(engine_.RefreshMessages());
        for (const QString& text : ui_.Texts())
            ADD_FAILURE() << text.toStdString();
        ui_.ClearBoxes();
    }

    void MarkSomeRead(int percent)
    {
        for (int id : Ids(u"select id from messages where readed = 'F'"_s)) {
            if (Chance(percent))
                store_.MarkRead(id);
        }
    }

    void ToggleSomeInterest(int percent)
    {
        for (int id : Ids(u"select id from messages order by id"_s)) {
            if (Chance(percent))
                store_.SetInterested(id, Value(u"select interested from messages where id = %1"_s.arg(id)) != u"T"_s);
        }
    }

    // A copy as the member has it after a while: downloaded, partly read, branches marked of no
    // interest, drafts written, a theme whose last date was never set and one without any date.
    void MakeCopy(bool ties)
    {
        ties_ = ties;
        GrowForum(12, 80);
        // Stored as the merge stores them, all unread; a refresh without a LAST_ID would take
        // the first download's path instead.
        CopyForumToLocal();
        Exec(u"execute procedure update_messages"_s);
        MarkSomeRead(40);
        ToggleSomeInterest(8);
        DraftStore drafts(cdm_);
        const QList<int> stored = Ids(u"select id from messages where id > 0"_s);
        for (int i = 0; i < 4; ++i) {
            const int parent = Pick(stored);
            (void)drafts.InsertReply(parent, Value(u"select theme_id from messages where id = %1"_s.arg(parent)).toInt(),
                                     u"demo"_s, NextDate(), u"Ответ"_s, u"черновик"_s);
        }
        (void)drafts.InsertTheme(u"demo"_s, NextDate(), u"Новая тема"_s, u"черновик"_s);
        (void)drafts.InsertTheme(u"demo"_s, NextDate(), u"Ещё тема"_s, u"черновик"_s);
        cdm_.itMain.Commit();
        Exec(u"update messages set last_message_date = null where id = %1"_s.arg(Pick(Ids(
            u"select id from messages where parent_id = 0 and id > 0"_s))));
        Exec(u"insert into messages (id, parent_id, theme_id, author, subj, is_answer, readed) "
             "values (-99, 0, -99, 'demo', 'без даты', 'F', 'F')"_s);
    }

    std::mt19937 rng_;
    BoardStore store_{cdm_};
    QList<int> forumIds_;
    bool ties_ = false;
    int clock_ = 0;
    // Recent, so that only the themes a step makes old are old.
    const QDateTime base_ = QDateTime(QDate::currentDate().addDays(-30), QTime(10, 0));
};

TEST_F(BoardCountsTest, PagesAndCountsAgreeWithTheStatementsOverEveryMessage)
{
    for (const bool ties : {false, true}) {
        SCOPED_TRACE(ties ? "dates shared by many messages" : "every date its own");
        if (ties)
            Exec(u"delete from messages"_s);
        MakeCopy(ties);
        ExpectAsReference("the copy");

        const struct {
            const char* name;
            std::function<void()> change;
        } steps[] = {
            {"a merge of new themes and answers", [&] { GrowForum(3, 40); Refresh(); }},
            {"a merge whose answers come before their roots", [&] {
                 forum_.SetReplyOrder(emulator::ReplyOrder::AnswersBeforeRoots);
                 GrowForum(3, 30);
                 Refresh();
                 forum_.SetReplyOrder(emulator::ReplyOrder::ByNumber);
             }},
            {"single read marks", [&] { MarkSomeRead(30); }},
            {"a theme marked read", [&] { store_.MarkThemeRead(Pick(Ids(u"select id from messages where parent_id = 0"_s))); }},
            {"interest marks set and taken back", [&] { ToggleSomeInterest(10); }},
            {"a mark on a message below a mark, then the upper one taken back", [&] {
                 const QList<int> hidden = Ids(u"select id from messages where interested = 'F' and id > 0 "
                                               "and exists (select 1 from messages c where c.parent_id = messages.id)"_s);
                 if (hidden.isEmpty())
                     return;
                 const int upper = Pick(hidden);
                 const QList<int> below = Ids(u"select id from messages where parent_id = %1"_s.arg(upper));
                 store_.SetInterested(Pick(below), false);
                 store_.SetInterested(upper, true);
             }},
            {"drafts written, edited and deleted", [&] {
                 DraftStore drafts(cdm_);
                 // Under a branch of no interest when there is one.
                 QList<int> parents = Ids(u"select id from messages where interested = 'F'"_s);
                 if (parents.isEmpty())
                     parents = Ids(u"select id from messages"_s);
                 const int parent = Pick(parents);
                 const int theme = Value(u"select theme_id from messages where id = %1"_s.arg(parent)).toInt();
                 const qint32 reply = drafts.InsertReply(parent, theme, u"demo"_s, NextDate(), u"Ответ"_s, u"x"_s);
                 const qint32 answer = drafts.InsertReply(reply, theme, u"demo"_s, NextDate(), u"Ответ"_s, u"y"_s);
                 drafts.Update(answer, u"Ответ"_s, u"z"_s, NextDate());
                 (void)drafts.DeleteMessageTree(reply);
                 (void)drafts.InsertTheme(u"demo"_s, NextDate(), u"Тема"_s, u"w"_s);
                 cdm_.itMain.Commit();
             }},
            {"posting renumbers the drafts", [&] { Refresh(); }},
            {"change records: edits and deletions", [&] {
                 const QList<int> withAnswers = Ids(u"select id from messages m where id > 0 and exists "
                                                    "(select 1 from messages c where c.parent_id = m.id)"_s);
                 (void)forum_.DeleteMessage(Pick(withAnswers));
                 const int edited = Pick(Ids(u"select id from messages where id > 0"_s));
                 (void)forum_.EditMessage(edited, u"Правка"_s, u"новый текст"_s);
                 Refresh();
             }},
            {"the server's read mark", [&] {
                 forum_.SetReadMark(forumIds_[forumIds_.size() / 2]);
                 Refresh();
             }},
            {"a change rolled back", [&] {
                 ExecSql(cdm_, u"update messages set readed = 'F', interested = 'T'"_s, false);
                 ExecSql(cdm_, u"delete from messages where parent_id = 0 and id > 0 and id < 20"_s, false);
                 cdm_.itMain.Rollback();
             }},
            {"old themes purged", [&] {
                 Exec(u"update messages set last_message_date = dateadd(-400 day to current_timestamp) "
                      "where parent_id = 0 and mod(id, 3) = 0"_s);
                 MessageStore(cdm_).DeleteThemesOlderThan(100);
                 cdm_.itMain.Commit();
             }},
            {"everything read", [&] {
                 MessageStore(cdm_).MarkReadUpTo(Value(u"select max(id) from messages"_s).toInt());
                 cdm_.itMain.Commit();
             }},
        };
        for (const auto& step : steps) {
            step.change();
            ExpectAsReference(step.name);
        }
    }
}

// Every committed change of the counts leaves a row of its own; a count folds them into one once
// there are many, and the counts stay as they were.
TEST_F(BoardCountsTest, ManyTransactionsRowsAreFoldedIntoOne)
{
    MakeCopy(false);
    const int id = Pick(Ids(u"select id from messages where id > 0"_s));
    for (int i = 0; i < 80; ++i)
        Exec(u"update messages set readed = '%1' where id = %2"_s.arg(i % 2 == 0 ? u"F"_s : u"T"_s).arg(id));
    ASSERT_GT(Value(u"select count(*) from board_counts"_s).toInt(), 64);
    ExpectAsReference("before the fold");
    EXPECT_EQ(Value(u"select count(*) from board_counts"_s).toInt(), 1);
    cdm_.itMain.Commit();
    ExpectAsReference("after it");
}

// Drops the board's objects, as in a database made before them, over a connection of its own:
// the session's statements hold them while it is open.
void DropBoardObjects(TCDM& session, const QString& path, const QStringList& more = {})
{
    session.Close();
    TCDM cdm;
    OpenDatabaseFile(cdm, path);
    QStringList statements{u"drop trigger BOARD_UNREAD_AIUD"_s, u"drop trigger BOARD_ROOTS_AIUD"_s,
                           u"drop procedure BOARD_REBUILD"_s, u"drop procedure BOARD_COUNTS_FOLD"_s,
                           u"drop procedure BOARD_SPREAD"_s, u"drop procedure BOARD_COUNT"_s,
                           u"drop table BOARD_SPREAD_QUEUE"_s, u"drop table BOARD_COUNTS"_s,
                           u"drop table BOARD_HIDDEN"_s, u"drop table BOARD_ROOTS"_s};
    for (const QString& statement : statements + more) {
        cdm.idMain.ExecuteImmediate(statement);
        cdm.itMain.Commit();
    }
}

// A database made before the kept tables gets them at the next opening, filled from what it holds;
// until then the board asks the statements over every message.
TEST_F(BoardCountsTest, AnOlderDatabaseGetsTheTablesWhenOpened)
{
    MakeCopy(false);
    const UnreadUnsent before = ReferenceCounts();
    const QVector<int> firstPage = ReferencePage(true, PageRowRange(1, kThemesPerPage));
    DropBoardObjects(cdm_, db_.Path());
    db_.Open(cdm_);
    cdm_.PrepareQueries();
    ASSERT_FALSE(BoardCounts(cdm_).Kept());
    BoardStore older(cdm_);
    EXPECT_EQ(older.CountUnreadUnsent().Unread, before.Unread);
    EXPECT_EQ(older.PageThemeIds(PageRowRange(1, kThemesPerPage), true), firstPage);
    EXPECT_EQ(BoardCounts(cdm_).Messages(), std::nullopt);

    // Written meanwhile, with no trigger to see it.
    GrowForum(2, 20);
    Refresh();
    ToggleSomeInterest(10);

    ASSERT_TRUE(session_.Start());
    ExpectAsReference("after the opening");
    MarkSomeRead(50);
    ToggleSomeInterest(10);
    ExpectAsReference("and in step afterwards");
}

// A member without the right to define objects keeps the database as it is and is answered by
// the statements over every message.
TEST_F(BoardCountsTest, AMemberWhoCannotDefineObjectsIsAnsweredByTheStatementsOverEveryMessage)
{
    MakeCopy(false);
    const UnreadUnsent expected = ReferenceCounts();
    const QVector<int> firstPage = ReferencePage(false, PageRowRange(1, kThemesPerPage));
    QStringList grants;
    for (const char* table : {"MESSAGES", "SETTINGS", "BOOKMARKS", "IMAGES", "MISSED_MESSAGES", "UNANSWERED_POSTS"})
        grants << u"grant all on %1 to GUEST"_s.arg(QString::fromLatin1(table));
    DropBoardObjects(cdm_, db_.Path(), grants);

    TCDM guest;
    OpenDatabaseFile(guest, db_.Path(), u"GUEST"_s);
    EXPECT_FALSE(UpgradeSchema(guest));
    EXPECT_FALSE(BoardCounts(guest).Kept());
    BoardStore store(guest);
    EXPECT_EQ(store.CountUnreadUnsent().Unread, expected.Unread);
    EXPECT_EQ(store.CountUnreadUnsent().Unsent, expected.Unsent);
    EXPECT_EQ(store.PageThemeIds(PageRowRange(1, kThemesPerPage), false), firstPage);
}

} // namespace
