/*
 * Checks SearchIndex, an index kept in a file under the database folder, against a reference
 * statement over MESSAGES. Every phrase of kPhrases must find the same messages newest first after
 * merges, edits, deletes, renumbering, purges and rollbacks. Every page PageModel fills from a
 * result must show the expected themes and hits. Further tests spoil the file, plant an older
 * format, stop and resume a build, or disturb the change log table. They then expect a rebuild
 * with progress, or a fallback to the statement with a logged reason. SearchLog captures the
 * search log category so tests can demand silence or a reason.
 */
#include "BoardFixture.h"

#include "core/board/PageModel.h"
#include "core/board/SearchRequest.h"
#include "core/settings/ClientSettings.h"
#include "core/store/SearchIndex.h"
#include "core/store/SearchIndexWorker.h"
#include "core/store/SearchResult.h"
#include "core/store/SqlQuery.h"
#include "core/store/SqliteDb.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QLoggingCategory>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <limits>
#include <memory>

using namespace brevanto;
using namespace brevanto::test;

namespace {

// What the search index logs while it lives.
class SearchLog final {
public:
    // The handler is installed for the object's lifetime and the previous one restored after.
    // Copying is deleted so each install has exactly one restore.
    SearchLog() { previous_ = qInstallMessageHandler(&SearchLog::Take); }
    ~SearchLog() { qInstallMessageHandler(previous_); }
    SearchLog(const SearchLog&) = delete;
    SearchLog& operator=(const SearchLog&) = delete;

    // Lines live in one function-local static shared by every instance, so tests call Clear before
    // they start capturing.
    [[nodiscard]] static QString Text() { return Lines().join(u'\n'); }
    static void Clear() { Lines().clear(); }

private:
    static QStringList& Lines()
    {
        static QStringList lines;
        return lines;
    }
    static void Take(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        // Only the search category is kept. Other messages are dropped, not passed on to
        // previous_, while the capture lives.
        if (context.category && QLatin1String(context.category) == QLatin1String("brevanto.search"))
            Lines() << message;
    }

    QtMessageHandler previous_ = nullptr;
};

// One row of the generated copy; a null subject or text is stored as NULL.
struct Row {
    int id = 0;
    int theme = 0;
    QString author;
    int minutesAgo = 0;
    std::optional<QString> subj;
    std::optional<QString> text;
};

// About 3000 numbered words put the last numbered word and the tail word far into one text, for
// the "long text tail" phrase.
QString LongText()
{
    QString text;
    for (int i = 0; i < 3000; ++i)
        text += QStringLiteral("слово%1 ").arg(i);
    return text + QStringLiteral("хвостовик");
}

// Texts that test the edges of the two comparisons.
std::vector<Row> TrickyCopy()
{
    // The rows cover case folding of ё and other letters, an apostrophe, literal % and _, and
    // authors differing only by blanks or case. They also cover an empty text, NULL subject and
    // text, a subject-only hit and a very long text. These 13 rows are the total that the rebuild
    // tests expect in progress.
    return {
        {1, 1, QStringLiteral("Пётр"), 10, QStringLiteral("Зимние шины"), QStringLiteral("Ищу ЗИМНИЕ шины, размер 15")},
        {2, 1, QStringLiteral(" Пётр"), 20, QStringLiteral("Re: Зимние шины"), QStringLiteral("шины летние")},
        {3, 3, QStringLiteral("Иван"), 30, QStringLiteral("Ёлка"), QStringLiteral("ёлка и ЁЖ, а ещё елка")},
        {4, 3, QStringLiteral("Иван"), 40, QStringLiteral("д'Артаньян"), QStringLiteral("мушкетёр д'Артаньян")},
        {5, 5, QStringLiteral("anna"), 50, QStringLiteral("скидка"), QStringLiteral("скидка 50% на abc и a_c")},
        {6, 5, QStringLiteral("Anna"), 50, QStringLiteral("50 процентов"), QStringLiteral("axc и 50 штук")},
        {7, 7, QStringLiteral("Пётр"), 60, QStringLiteral("пусто"), QString()},
        {8, 7, QStringLiteral("Пётр"), 70, std::nullopt, std::nullopt},
        {9, 9, QStringLiteral("Лев"), 80, QStringLiteral("только тема шины"), std::nullopt},
        {10, 9, QStringLiteral("Лев"), 90, QStringLiteral("длинный"), LongText()},
        {11, 11, QStringLiteral("Ольга"), 100, QStringLiteral("края"), QStringLiteral("начало середина конец")},
        {12, 11, QStringLiteral("Ольга"), 110, QStringLiteral("Ўсё і Ї"), QStringLiteral("ўсё ІЇ Latin Mixed")},
        {13, 13, QStringLiteral("Пётр  "), 120, QStringLiteral("хвост ников"), QStringLiteral("ab ш б")},
    };
}

// The dialog's fields as the member types them.
struct Phrase {
    const char* name;
    QString text;
    QString nick;
    bool caseSensitive = false;
};

// Each phrase runs through both the index and the reference statement. A nick becomes an author =
// comparison in the reference, blanks included.
const Phrase kPhrases[] = {
    {"one word", QStringLiteral("шины"), {}, false},
    {"upper-case Cyrillic", QStringLiteral("ШИНЫ"), {}, false},
    {"ё folds to Ё only", QStringLiteral("ЁЛКА"), {}, false},
    {"е is not ё", QStringLiteral("елка"), {}, false},
    {"two words", QStringLiteral("зимние шины"), {}, false},
    {"double spaces and blanks around", QStringLiteral("  зимние  шины  "), {}, false},
    {"apostrophe", QStringLiteral("д'Артаньян"), {}, false},
    {"percent without case", QStringLiteral("50%"), {}, false},
    {"percent with case", QStringLiteral("50%"), {}, true},
    {"underscore with case", QStringLiteral("a_c"), {}, true},
    {"case-sensitive Cyrillic", QStringLiteral("Шины"), {}, true},
    {"case-sensitive lower", QStringLiteral("шины"), {}, true},
    {"nick", QStringLiteral("шины"), QStringLiteral("Пётр"), false},
    {"nick with a leading blank", QStringLiteral("шины"), QStringLiteral(" Пётр"), false},
    {"nick with trailing blanks", QStringLiteral("ников"), QStringLiteral("Пётр"), false},
    {"nick of other case", QStringLiteral("50"), QStringLiteral("anna"), false},
    {"nothing found", QStringLiteral("нетничего"), {}, false},
    {"short words", QStringLiteral("ш б"), {}, false},
    {"two letters", QStringLiteral("ab"), {}, false},
    {"text boundaries", QStringLiteral("начало конец"), {}, false},
    {"subject only", QStringLiteral("только тема"), {}, false},
    {"long text tail", QStringLiteral("ХВОСТОВИК слово2999"), {}, false},
    {"other letters of the code page", QStringLiteral("ЎСЁ ії"), {}, false},
    {"Latin", QStringLiteral("LATIN mixed"), {}, false},
    {"quote in a word", QStringLiteral("\"abc"), {}, false},
};

// The search statement over MESSAGES with the words written in, as the reference.
QString ReferenceStatement(const SearchDialogValues& values)
{
    // Dereferences the condition unchecked, so it is used only with phrases that have words, as
    // every kPhrases entry does.
    const std::optional<SearchCondition> condition = SearchConditionFor(values);
    QString text;
    QString subj;
    for (QString word : condition->Words) {
        // Doubling quotes keeps a word such as the apostrophe phrase inside its SQL literal.
        word.replace(QStringLiteral("'"), QStringLiteral("''"));
        // With case, each word becomes a like pattern whose % and _ are wildcards. Without case,
        // containing treats them as plain characters, as SearchHitsIn does.
        if (condition->CaseSensitive) {
            text += QStringLiteral(" and text like '%") + word + QStringLiteral("%'");
            subj += QStringLiteral(" and subj like '%") + word + QStringLiteral("%'");
        } else {
            text += QStringLiteral(" and text containing '") + word + QStringLiteral("'");
            subj += QStringLiteral(" and subj containing '") + word + QStringLiteral("'");
        }
    }
    // Each part begins with " and ", five characters, which mid(5) drops. Words a and b give
    // "((text containing 'a' and text containing 'b') or (subj containing 'a' and subj containing
    // 'b'))", so one field must hold them all.
    QString where = QStringLiteral("((") + text.mid(5) + QStringLiteral(") or (") + subj.mid(5) + QStringLiteral("))");
    if (condition->Nick)
        where += QStringLiteral(" and author = '") + QString(*condition->Nick).replace(QStringLiteral("'"), QStringLiteral("''"))
            + QStringLiteral("'");
    // distinct with order by message_date desc gives newest first. Messages of equal date come in
    // no fixed order, which Canonical allows for.
    return QStringLiteral("select distinct id, theme_id from messages where ") + where
        + QStringLiteral("\norder by message_date desc");
}

class SearchIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts from an open temporary database holding the tricky copy, already
        // committed.
        database.Open(cdm);
        Insert(TrickyCopy());
    }

    void Insert(const std::vector<Row>& rows)
    {
        const QDateTime now = QDateTime::currentDateTime();
        for (const Row& r : rows) {
            // A row whose id equals its theme becomes a root with parent 0, and every other row
            // hangs straight under its theme. The date is now minus minutesAgo, computed once, so
            // rows of equal minutesAgo share a date. Each insert stays uncommitted until the one
            // Commit after the loop.
            ExecParams(cdm,
                       QStringLiteral("insert into messages (id, parent_id, theme_id, author, message_date, subj, "
                                      "text, is_answer, readed) values (:id, :p, :t, :a, :d, :s, :x, 'F', 'F')"),
                       {r.id, r.id == r.theme ? 0 : r.theme, r.theme, r.author, now.addSecs(-60LL * r.minutesAgo),
                        r.subj ? QVariant(*r.subj) : QVariant(), r.text ? QVariant(*r.text) : QVariant()},
                       false);
        }
        cdm.itMain.Commit();
    }

    [[nodiscard]] std::vector<FoundMessage> Reference(const SearchDialogValues& values)
    {
        // Runs the reference on the main connection and keeps its id and theme pairs in its order.
        SqlQuery query(cdm.idMain);
        query.SetSQL(ReferenceStatement(values));
        query.Open();
        std::vector<FoundMessage> found;
        for (; !query.Eof(); query.Next())
            found.push_back({query.Field(0).toInt(), query.Field(1).toInt()});
        query.Close();
        return found;
    }

    [[nodiscard]] QHash<int, qint64> Dates()
    {
        QHash<int, qint64> dates;
        SqlQuery query(cdm.idMain);
        query.SetSQL(QStringLiteral("select id, message_date from messages"));
        query.Open();
        // A message without a date comes after every dated one, newest first.
        for (; !query.Eof(); query.Next()) {
            // A NULL date maps to min()+1. Negated in Canonical it becomes max() and sorts last,
            // where negating min() itself would overflow.
            dates.insert(query.Field(0).toInt(), query.Field(1).isNull()
                                                     ? std::numeric_limits<qint64>::min() + 1
                                                     : query.Field(1).toDateTime().toMSecsSinceEpoch());
        }
        query.Close();
        return dates;
    }

    // Ids in order, messages of one date in id order: equal dates may come in any order.
    [[nodiscard]] std::vector<std::pair<qint64, int>> Canonical(const std::vector<FoundMessage>& found)
    {
        // Keys each hit by its negated date and checks the list is already newest first. It then
        // sorts by date and id, so lists differing only in the order of same-date messages compare
        // equal. An id missing from the hash gets date 0.
        const QHash<int, qint64> dates = Dates();
        std::vector<std::pair<qint64, int>> rows;
        for (const FoundMessage& f : found)
            rows.emplace_back(-dates.value(f.Id), f.Id);
        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(),
                                   [](const auto& a, const auto& b) { return a.first < b.first; }))
            << "not newest first";
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // Every phrase finds in the index exactly what the statement finds.
    void ExpectSameAnswers(const char* stage)
    {
        SCOPED_TRACE(stage);
        int answered = 0;
        for (const Phrase& p : kPhrases) {
            SCOPED_TRACE(p.name);
            const SearchDialogValues values{p.text, p.nick, p.caseSensitive};
            const std::vector<FoundMessage> reference = Reference(values);
            // Find takes the same condition the reference was built from, so any difference lies
            // in the index alone.
            const std::vector<FoundMessage> indexed = index.Find(*SearchConditionFor(values));
            answered += reference.empty() ? 0 : 1;
            EXPECT_EQ(Canonical(indexed), Canonical(reference));
            QHash<int, int> themes;
            for (const FoundMessage& f : reference)
                themes.insert(f.Id, f.ThemeId);
            // Each indexed hit must carry the reference's theme, and an id the reference lacks
            // gets -1 and fails.
            for (const FoundMessage& f : indexed)
                EXPECT_EQ(f.ThemeId, themes.value(f.Id, -1)) << f.Id;
            ExpectSamePages(values, reference);
        }
        // At least 15 phrases must find something, so the comparisons cannot pass on empty answers
        // alone.
        EXPECT_GE(answered, 15) << "the phrases must find something";
    }

    // Every page of a result filled as the pages ask shows the themes of the full answer in its
    // order (themes whose newest hits share a date in any order, also across a page's edge) and
    // draws exactly its hits among them, the older-page command enabled while themes follow;
    // together the pages show every theme once.
    void ExpectSamePages(const SearchDialogValues& values, const std::vector<FoundMessage>& reference)
    {
        const QHash<int, qint64> dates = Dates();
        QVector<int> themes;
        QHash<int, QSet<int>> hits;
        // Because the reference is newest first, themes lists each theme once in the order of its
        // newest hit, and hits groups every hit by theme.
        for (const FoundMessage& f : reference) {
            if (!hits.contains(f.ThemeId))
                themes.append(f.ThemeId);
            hits[f.ThemeId].insert(f.Id);
        }
        // A theme's place: the date of its newest hit, newest first; ties in theme order.
        const auto canonical = [&dates, &hits](QVector<int> page) {
            std::vector<std::pair<qint64, int>> keyed;
            for (int theme : page) {
                // Starting at min() lets any date win the max, even the min()+1 of an undated
                // message.
                qint64 newest = std::numeric_limits<qint64>::min();
                for (int id : hits.value(theme))
                    newest = std::max(newest, dates.value(id));
                keyed.emplace_back(-newest, theme);
            }
            EXPECT_TRUE(std::is_sorted(keyed.begin(), keyed.end(),
                                       [](const auto& a, const auto& b) { return a.first < b.first; }))
                << "not in order of the newest hit";
            std::sort(keyed.begin(), keyed.end());
            return keyed;
        };
        // places keeps only the keys, so a page is compared by the dates of its themes, and
        // same-date themes may swap across a page edge.
        const auto places = [&canonical](const QVector<int>& page) {
            std::vector<qint64> keys;
            for (const auto& [key, theme] : canonical(page))
                keys.push_back(key);
            return keys;
        };
        const SearchCondition condition = *SearchConditionFor(values);
        const struct {
            const char* name;
            std::function<std::unique_ptr<SearchResult>()> search;
        } sources[] = {
            {"walked newest first", [&] { return index.Search(condition); }},
            {"walk out of budget at once: the trigram index answers",
             [&] { return index.Search(condition, {}, {.WalkRows = 0}); }},
            {"walk out of budget while paging", [&] { return index.Search(condition, {}, {.WalkRows = 3}); }},
            {"the statement's list", [&] { return std::make_unique<SearchResult>(FindMessages(cdm, condition)); }},
        };
        for (const auto& source : sources) {
            SCOPED_TRACE(source.name);
            for (const int perPage : {1, 2}) {
                SCOPED_TRACE(perPage);
                // Each page size starts from a fresh result, so paging at 1 does not shape the
                // pages at 2.
                const std::unique_ptr<SearchResult> found = source.search();
                QVector<int> shown;
                for (int page = 1;; ++page) {
                    SCOPED_TRACE(page);
                    const SearchPageSlice slice = model.FillSearchResults(*found, page, perPage, PageOptions{});
                    // Page n expects themes[(n-1)*perPage] onward: at 2 per page, page 2 expects
                    // the third and fourth themes.
                    const QVector<int> expected = themes.mid((page - 1) * perPage, perPage);
                    EXPECT_EQ(places(slice.ThemeIds), places(expected));
                    QSet<int> drawn;
                    for (int theme : slice.ThemeIds)
                        drawn.unite(hits.value(theme));
                    // The model must draw exactly the hits of the page's themes, no other hit of
                    // the result.
                    EXPECT_EQ(model.FoundMessageIds(), drawn);
                    // The older command stays on while themes follow the page: with 3 themes at 2
                    // per page, page 1 gives 2 < 3 and page 2 gives 4, which turns it off.
                    EXPECT_EQ(slice.OlderPageEnabled, page * perPage < themes.size());
                    shown += slice.ThemeIds;
                    // The page bound ends the loop even if the older command never turns off.
                    if (!slice.OlderPageEnabled || page > themes.size())
                        break;
                }
                // Sorted alike, both lists compare equal only if every theme was shown exactly
                // once.
                EXPECT_EQ(canonical(shown), canonical(themes));
            }
        }
    }

    // A fault of the index's upkeep as the next run meets it: both ways of searching answer as
    // the statement does, without an error, and the reason is logged.
    void ExpectNextRunFallsBack(const char* reason)
    {
        const SearchLog log;
        SearchLog::Clear();
        const SearchDialogValues values{QStringLiteral("шины"), {}, false};
        const SearchCondition condition = *SearchConditionFor(values);
        // A new SearchIndex on the same folder opens the file and the log afresh, as a later run
        // would.
        SearchIndex nextRun(cdm, database.Folder());
        std::vector<FoundMessage> found;
        ASSERT_NO_THROW(found = nextRun.Find(condition));
        std::unique_ptr<SearchResult> result;
        ASSERT_NO_THROW(result = nextRun.Search(condition));
        const std::vector<FoundMessage> reference = Reference(values);
        EXPECT_EQ(Canonical(found), Canonical(reference));
        QSet<int> themes;
        QSet<int> hits;
        for (const FoundMessage& f : reference) {
            themes.insert(f.ThemeId);
            hits.insert(f.Id);
        }
        // One page of 100 holds every theme of this small copy, so the shown themes and hits must
        // match the reference's whole sets.
        const QVector<int> shown = model.FillSearchResults(*result, 1, 100, PageOptions{}).ThemeIds;
        EXPECT_EQ(QSet<int>(shown.cbegin(), shown.cend()), themes);
        EXPECT_EQ(model.FoundMessageIds(), hits);
        EXPECT_TRUE(SearchLog::Text().contains(QLatin1String(reason), Qt::CaseInsensitive))
            << SearchLog::Text().toStdString();
    }

    // Counts the index's hits for one word, without case or nick.
    [[nodiscard]] int Found(const QString& word)
    {
        return static_cast<int>(index.Find(*SearchConditionFor({word, {}, false})).size());
    }

    // Members are built in declaration order, so database and cdm exist before index, store and
    // model take them, and are destroyed after them.
    TempDatabase database;
    TCDM cdm;
    SearchIndex index{cdm, database.Folder()};
    BoardStore store{cdm};
    PageModel model{store};
};

} // namespace

TEST_F(SearchIndexTest, AnswersAsTheStatementThroughEveryKindOfChange)
{
    // The capture lasts the whole test. The final check demands an empty log after every change.
    const SearchLog log;
    SearchLog::Clear();
    ExpectSameAnswers("fresh copy");
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"a merge",
         [this] {
             // The changes run in order, each on top of the ones before. The draft id -1 is later
             // renumbered to 30, message 21 from this merge is deleted, and the purge removes
             // theme 1.
             Insert({{20, 20, QStringLiteral("Пётр"), 5, QStringLiteral("Новые шины"), QStringLiteral("ШИНЫ и ёлка")},
                       {21, 20, QStringLiteral("Иван"), 4, QStringLiteral("ответ"), QStringLiteral("a_c 50% ab")}});
         }},
        {"a message without a date",
         [this] {
             // No message_date is written, so this message is undated and must come after every
             // dated hit.
             ExecParams(cdm,
                        QStringLiteral("insert into messages (id, parent_id, theme_id, author, subj, text, is_answer,"
                                       " readed) values (50, 0, 50, :a, :s, :t, 'F', 'F')"),
                        {QStringLiteral("Нина"), QStringLiteral("без даты"), QStringLiteral("шины и ёлка, 50% a_c")},
                        true);
         }},
        {"themes whose newest hits share one date, and another without a date",
         [this] {
             // One Insert call computes now once, so the three new themes' messages share a date,
             // testing themes tied on their newest hit.
             Insert({{80, 80, QStringLiteral("Нина"), 3, QStringLiteral("шины"), QStringLiteral("ёлка 50% a_c")},
                     {81, 81, QStringLiteral("Нина"), 3, QStringLiteral("ёлка"), QStringLiteral("шины 50% a_c")},
                     {82, 82, QStringLiteral("Нина"), 3, QStringLiteral("a_c"), QStringLiteral("зимние шины, ёлка")}});
             ExecParams(cdm,
                        QStringLiteral("insert into messages (id, parent_id, theme_id, author, subj, text, is_answer,"
                                       " readed) values (51, 0, 51, :a, :s, :t, 'F', 'F')"),
                        {QStringLiteral("Нина"), QStringLiteral("тоже без даты"), QStringLiteral("шины, ёлка и a_c")},
                        true);
         }},
        {"a change record",
         [this] {
             // Message 3 now takes words it lacked, so an update must move the message into new
             // answers.
             ExecParams(cdm, QStringLiteral("update messages set subj = :s, text = :t where id = :id"),
                        {QStringLiteral("д'Артаньян шины"), QStringLiteral("зимние шины без ёлки"), 3}, true);
         }},
        {"a draft written, edited and another deleted",
         [this] {
             Insert({{-1, 1, QStringLiteral("Пётр"), 1, QStringLiteral("черновик"), QStringLiteral("начало шины")}});
             ExecParams(cdm, QStringLiteral("update messages set text = :t where id = :id"),
                        {QStringLiteral("Зимние ШИНЫ конец"), -1}, true);
             ExecParams(cdm, QStringLiteral("delete from messages where id = :id"), {21}, true);
         }},
        {"a renumbering",
         [this] {
             // Renumbering the draft must move its entry to id 30, with the old id gone from the
             // index.
             ExecParams(cdm, QStringLiteral("update messages set id = :n where id = :o"), {30, -1}, true);
         }},
        {"a purge",
         [this] {
             ExecParams(cdm, QStringLiteral("delete from messages where theme_id = :t"), {1}, true);
         }},
        {"a rolled-back change",
         [this] {
             // Left uncommitted, the change is found once, then rolled back. The comparisons after
             // the change expect it gone.
             ExecParams(cdm, QStringLiteral("update messages set text = :t where id = :id"),
                        {QStringLiteral("исчезнет"), 11}, false);
             EXPECT_EQ(Found(QStringLiteral("исчезнет")), 1);
             cdm.itMain.Rollback();
         }},
    };
    for (const auto& c : changes) {
        c.change();
        ExpectSameAnswers(c.name);
    }
    EXPECT_EQ(SearchLog::Text(), QString()) << "the index answered every search itself";
}

TEST_F(SearchIndexTest, ABrokenMissingOrForeignIndexIsRebuiltWithProgress)
{
    // The tricky copy holds the word in messages 1, 2 and 9, the last in its subject only.
    ASSERT_EQ(Found(QStringLiteral("шины")), 3);
    const QString path = index.FilePath();
    const struct {
        const char* name;
        std::function<void()> spoil;
    } cases[] = {
        {"missing", [&path] { ASSERT_TRUE(QFile::remove(path)); }},
        {"damaged",
         [&path] {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.seek(0);
             // Overwriting the first 4096 bytes destroys the SQLite header at the start of the
             // file.
             file.write(QByteArray(4096, 'x'));
         }},
        {"of another database",
         [this] { ExecSql(cdm, QStringLiteral("update MESSAGES_SEARCH_STAMP set STAMP = 'other'"), true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The spoil comes after construction, so the index must notice it at its first search.
        SearchIndex reopened(cdm, database.Folder());
        c.spoil();
        qint64 last = -1;
        qint64 total = -1;
        const auto found = reopened.Find(*SearchConditionFor({QStringLiteral("шины"), {}, false}),
                                         [&last, &total](qint64 done, qint64 all) {
                                             last = done;
                                             total = all;
                                         });
        EXPECT_EQ(found.size(), 3U);
        // A total of 13, the copy's rows, with the last report equal to it, shows a full rebuild
        // ran to its end.
        EXPECT_EQ(total, 13);
        EXPECT_EQ(last, total);
    }
}

TEST_F(SearchIndexTest, RowsWrittenWhileNoIndexWasKeptAreFoundInTheNextRun)
{
    ASSERT_EQ(Found(QStringLiteral("шины")), 3);
    // Another program without the log's trigger: the counts differ at the next run's first search.
    cdm.idMain.ExecuteImmediate(QStringLiteral("alter trigger MESSAGES_SEARCH_LOG_AIUD inactive"));
    cdm.itMain.Commit();
    Insert({{40, 40, QStringLiteral("Нина"), 1, QStringLiteral("тайком"), QStringLiteral("шины")}});
    cdm.idMain.ExecuteImmediate(QStringLiteral("alter trigger MESSAGES_SEARCH_LOG_AIUD active"));
    cdm.itMain.Commit();
    SearchIndex nextRun(cdm, database.Folder());
    // The next run must still find row 40 beside the three earlier hits.
    EXPECT_EQ(nextRun.Find(*SearchConditionFor({QStringLiteral("шины"), {}, false})).size(), 4U);
}

TEST_F(SearchIndexTest, AnIndexJustBuiltAnswersWithoutBuildingAgain)
{
    // A copy no search has touched yet: no log, no index.
    SearchIndex fresh(cdm, database.Folder());
    int rebuilds = 0;
    // Only a report with done equal to all counts, so each completed build adds one.
    const auto counting = [&rebuilds](qint64 done, qint64 all) { rebuilds += done == all ? 1 : 0; };
    fresh.Rebuild(counting);
    ASSERT_EQ(rebuilds, 1);
    fresh.CatchUp(counting);
    // Varied words, one found, one absent and a lone %, must all be answered without building
    // again.
    for (const char* word : {"шины", "777777:", "Шумоизоляция", "%"}) {
        SCOPED_TRACE(word);
        (void)fresh.Find(*SearchConditionFor({QString::fromUtf8(word), {}, false}), counting);
        EXPECT_EQ(rebuilds, 1);
    }
}

TEST_F(SearchIndexTest, AnIndexOfAnOlderFormatIsRebuiltBeforeItAnswers)
{
    QString stamp;
    QString lastSeq;
    {
        // A current index is built first to read its stamp and last_seq. The planted file then
        // matches this database and its log in all but format.
        SearchIndex built(cdm, database.Folder());
        built.Rebuild();
        SqliteDb file(built.FilePath());
        SqliteStatement meta(file, "select value from meta where key = ?");
        stamp = meta.Bind({QStringLiteral("stamp")}).Step() ? meta.Text(0) : QString();
        lastSeq = meta.Bind({QStringLiteral("last_seq")}).Step() ? meta.Text(0) : QString();
    }
    ASSERT_FALSE(stamp.isEmpty());
    const QString path = index.FilePath();
    // Removes the file together with SQLite's write-ahead log and shared-memory companions.
    for (const QString& file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
        QFile::remove(file);
    {
        // The previous format, of this database, up to date with its log and holding as many rows,
        // but every one of them a hit: answering from it would be wrong.
        SqliteDb old(path);
        old.Exec("create table meta (key text primary key, value text);"
                 "create table docs (id integer primary key, theme_id integer, date integer, author text, subj text,"
                 " text text);"
                 "create virtual table fts using fts5(subj, text, content='docs', content_rowid='id',"
                 " tokenize='trigram');"
                 "create table pending (id integer primary key);"
                 "create index docs_date on docs (date); create index docs_theme on docs (theme_id);");
        // Every row says the same word, so a search answered from this file would return all 13
        // messages.
        SqliteStatement doc(old, "insert into docs values (?, ?, 0, 'Призрак', 'шины', 'шины')");
        SqliteStatement indexed(old, "insert into fts (rowid, subj, text) values (?, 'шины', 'шины')");
        SqlQuery rows(cdm.idMain);
        rows.SetSQL(QStringLiteral("select id, theme_id from messages"));
        rows.Open();
        for (; !rows.Eof(); rows.Next()) {
            doc.Bind({rows.Field(0).toInt(), rows.Field(1).toInt()}).Run();
            indexed.Bind({rows.Field(0).toInt()}).Run();
        }
        rows.Close();
        SqliteStatement meta(old, "insert into meta (key, value) values (?, ?)");
        // Only the format value sets this file apart from a current one.
        meta.Bind({QStringLiteral("format"), QStringLiteral("2")}).Run();
        meta.Bind({QStringLiteral("stamp"), stamp}).Run();
        meta.Bind({QStringLiteral("last_seq"), lastSeq}).Run();
    }
    qint64 total = -1;
    const SearchDialogValues values{QStringLiteral("шины"), {}, false};
    const std::vector<FoundMessage> found =
        index.Find(*SearchConditionFor(values), [&total](qint64, qint64 all) { total = all; });
    // A total of 13 reported by Find shows the rows were copied afresh before answering.
    EXPECT_EQ(total, 13) << "rows copied: a rebuild";
    EXPECT_EQ(Canonical(found), Canonical(Reference(values)));
    ExpectSamePages(values, Reference(values));
}

TEST_F(SearchIndexTest, AResultKeepsWhatTheSearchFoundUntilTheNextSearch)
{
    const SearchCondition condition = *SearchConditionFor({QStringLiteral("шины"), {}, false});
    const struct {
        const char* name;
        SearchLimits limits;
    } ways[] = {
        {"walked newest first", {}},
        {"answered from the trigram index", {.WalkRows = 0}},
    };
    int newId = 60;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // For each way, the pages at one theme per page are recorded before new matching rows
        // arrive.
        const std::unique_ptr<SearchResult> found = index.Search(condition, {}, way.limits);
        const QVector<int> firstThemes = model.FillSearchResults(*found, 1, 1, PageOptions{}).ThemeIds;
        const QSet<int> firstHits = model.FoundMessageIds();
        const QVector<int> secondThemes = model.FillSearchResults(*found, 2, 1, PageOptions{}).ThemeIds;
        ASSERT_FALSE(firstHits.isEmpty());
        // A new theme and a reply in the first page's theme a minute older, both newer than every hit.
        const int theme = newId;
        // Both new rows are newer than every hit of the copy, so a new search would put them
        // first.
        Insert({{newId, newId, QStringLiteral("Нина"), 0, QStringLiteral("новая"), QStringLiteral("шины")},
                {newId + 1, firstThemes[0], QStringLiteral("Нина"), 1, QStringLiteral("ответ"), QStringLiteral("шины")}});
        newId += 2;
        // The old result must keep its themes and hits despite the new matches.
        EXPECT_EQ(model.FillSearchResults(*found, 1, 1, PageOptions{}).ThemeIds, firstThemes) << "the page rebuilt";
        EXPECT_EQ(model.FoundMessageIds(), firstHits);
        EXPECT_EQ(model.FillSearchResults(*found, 2, 1, PageOptions{}).ThemeIds, secondThemes) << "the next page";
        const std::unique_ptr<SearchResult> again = index.Search(condition, {}, way.limits);
        // The new theme's message is now the newest hit, so it alone fills page 1, and its only
        // hit is its root.
        EXPECT_EQ(model.FillSearchResults(*again, 1, 1, PageOptions{}).ThemeIds, QVector<int>{theme}) << "a new search";
        EXPECT_EQ(model.FoundMessageIds(), QSet<int>{theme});
    }
}

TEST_F(SearchIndexTest, ARolledBackChangeTakenInDoesNotOutliveALaterUnrelatedCommit)
{
    const SearchLog log;
    SearchLog::Clear();
    const struct {
        const char* name;
        std::function<void()> commit;
    } commits[] = {
        {"a commit of another message's change",
         [this] {
             ExecParams(cdm, QStringLiteral("update messages set text = :t where id = :id"),
                        {QStringLiteral("скидка 50% на abc и a_c, снова"), 5}, true);
         }},
        {"a commit of a change the index does not keep",
         [this] { ExecParams(cdm, QStringLiteral("update messages set readed = 'T' where id = :id"), {6}, true); }},
    };
    for (const auto& c : commits) {
        SCOPED_TRACE(c.name);
        // Each round starts with message 11 found by its original word.
        ASSERT_EQ(Found(QStringLiteral("середина")), 1);
        ExecParams(cdm, QStringLiteral("update messages set text = :t where id = :id"), {QStringLiteral("откатится"), 11},
                   false);
        // The index takes in the uncommitted change. The rollback and an unrelated commit must
        // then remove it and bring back the original word.
        ASSERT_EQ(Found(QStringLiteral("откатится")), 1) << "taken in while uncommitted";
        cdm.itMain.Rollback();
        c.commit();
        EXPECT_EQ(Found(QStringLiteral("откатится")), 0);
        EXPECT_EQ(Found(QStringLiteral("середина")), 1);
        ExpectSameAnswers(c.name);
    }
    EXPECT_EQ(SearchLog::Text(), QString()) << "the index answered every search itself";
}

TEST_F(SearchIndexTest, AnEntryOfAnotherConnectionCommittedAfterANewerOneIsApplied)
{
    const SearchLog log;
    SearchLog::Clear();
    ASSERT_EQ(Found(QStringLiteral("середина")), 1);
    TCDM other;
    // A second connection on the same database writes its own log entry.
    database.Open(other);
    // The other connection's entry takes the lower number but commits last.
    ExecParams(other, QStringLiteral("update messages set text = :t where id = :id"), {QStringLiteral("поздний"), 11},
               false);
    // This update commits at once, while the other connection's earlier update to message 11 stays
    // open.
    ExecParams(cdm, QStringLiteral("update messages set text = :t where id = :id"), {QStringLiteral("ранний"), 4}, true);
    ASSERT_EQ(Found(QStringLiteral("ранний")), 1);
    // Once the other entry commits, the index must apply it although a newer entry was applied
    // before.
    other.itMain.Commit();
    EXPECT_EQ(Found(QStringLiteral("поздний")), 1);
    EXPECT_EQ(Found(QStringLiteral("середина")), 0);
    ExpectSameAnswers("after the late commit");
    EXPECT_EQ(SearchLog::Text(), QString()) << "the index answered every search itself";
}

TEST_F(SearchIndexTest, AnotherConnectionHoldingTheLogsEntriesFallsBackToTheStatement)
{
    ASSERT_EQ(Found(QStringLiteral("шины")), 3);
    // The insert leaves a log entry for the next run to take.
    Insert({{70, 70, QStringLiteral("Нина"), 1, QStringLiteral("новая"), QStringLiteral("шины")}});
    TCDM other;
    database.Open(other);
    // The other connection deletes the log's rows without committing, so the next run meets them
    // held and must log a conflict.
    ExecSql(other, QStringLiteral("delete from MESSAGES_SEARCH_LOG"), false);
    ExpectNextRunFallsBack("conflict");
}

TEST_F(SearchIndexTest, ALogTableOfAnotherShapeFallsBackToTheStatement)
{
    ASSERT_EQ(Found(QStringLiteral("шины")), 3);
    // The trigger ran in this connection when the copy was written, which keeps the table in use.
    cdm.Close();
    // Reopened so the connection no longer uses the log table, which can then be dropped.
    database.Open(cdm);
    cdm.idMain.ExecuteImmediate(QStringLiteral("drop trigger MESSAGES_SEARCH_LOG_AIUD"));
    cdm.idMain.ExecuteImmediate(QStringLiteral("drop table MESSAGES_SEARCH_LOG"));
    cdm.itMain.Commit();
    // The new log table has only column X, so the next run must fall back and name SEQ in its
    // reason.
    cdm.idMain.ExecuteImmediate(QStringLiteral("create table MESSAGES_SEARCH_LOG (X integer)"));
    cdm.itMain.Commit();
    Insert({{71, 71, QStringLiteral("Нина"), 1, QStringLiteral("ещё"), QStringLiteral("шины")}});
    ExpectNextRunFallsBack("SEQ");
}

TEST_F(SearchIndexTest, APageWhoseIndexFailsIsAnsweredByTheStatementAndLogged)
{
    const SearchLog log;
    SearchLog::Clear();
    const SearchDialogValues values{QStringLiteral("шины"), {}, false};
    // The result exists before the damage, so only its later page reads meet the dropped table.
    const std::unique_ptr<SearchResult> found = index.Search(*SearchConditionFor(values));
    {
        // The file damaged behind the index's back after the search.
        SqliteDb other(index.FilePath());
        // A second SQLite connection drops docs while the index holds its file open.
        other.Exec("drop table docs");
    }
    QSet<int> themes;
    QSet<int> hits;
    for (const FoundMessage& f : Reference(values)) {
        themes.insert(f.ThemeId);
        hits.insert(f.Id);
    }
    // The page must still show every theme and hit, and the log must name the missing table.
    const QVector<int> shown = model.FillSearchResults(*found, 1, 100, PageOptions{}).ThemeIds;
    EXPECT_EQ(QSet<int>(shown.cbegin(), shown.cend()), themes);
    EXPECT_EQ(model.FoundMessageIds(), hits);
    EXPECT_TRUE(SearchLog::Text().contains(QStringLiteral("docs"))) << SearchLog::Text().toStdString();
}

// The background build's way: an attachment of its own, a commit after every batch of four rows,
// and changes committed meanwhile by the session, below the mark and above it.
TEST_F(SearchIndexTest, AStoppedBuildGoesOnFromItsMarkAndTakesInWhatChangedMeanwhile)
{
    TCDM worker;
    database.Open(worker);
    int batches = 0;
    // A commit after every four rows, and Stopping turns true once two batches are in. The first
    // run therefore copies rows up to the eighth and stops.
    IndexBuildControl control;
    control.BatchRows = 4;
    control.Stopping = [&batches] { return batches == 2; };
    control.BatchCommitted = [&] {
        worker.itMain.Commit();
        // Rows 1 to 4 are copied: one of them changes and loses its "ёлка".
        if (++batches == 1) {
            // The change is committed by the session after its row was copied, so the resumed
            // build must take it in.
            ExecParams(cdm, QStringLiteral("update messages set subj = :s, text = :t where id = :id"),
                       {QStringLiteral("шины"), QStringLiteral("зимние шины без ёлки"), 3}, true);
        }
    };
    {
        SearchIndex first(worker, database.Folder());
        // A stopped build returns false.
        EXPECT_FALSE(first.BuildOrCatchUp(control));
    }
    EXPECT_FALSE(QFile::exists(index.FilePath())) << "a build not complete is never searched";
    // SearchIfBuilt returns nullptr while no complete file exists.
    EXPECT_EQ(index.SearchIfBuilt(*SearchConditionFor({QStringLiteral("шины"), {}, false})), nullptr);

    // While nothing builds: one copied row goes, one below the mark comes, one not copied yet changes.
    ExecParams(cdm, QStringLiteral("delete from messages where id = :id"), {2}, true);
    // Id -5 sorts before every copied id, so the resumed build must catch it though its copy has
    // passed that point.
    Insert({{-5, 5, QStringLiteral("Нина"), 1, QStringLiteral("снизу"), QStringLiteral("зимние шины, ёлка 50% a_c")}});
    ExecParams(cdm, QStringLiteral("update messages set text = :t where id = :id"), {QStringLiteral("ab ш б ЁЛКА"), 11},
               true);

    // The session's work not committed while the build goes on: the worker reads past it.
    ExecParams(cdm, QStringLiteral("update messages set text = :t where id = :id"), {QStringLiteral("откатится"), 12},
               false);
    std::vector<qint64> progress;
    // Without a Stopping function the second run goes to its end, and Progress records each done
    // count.
    control.Stopping = {};
    control.BatchCommitted = [&worker] { worker.itMain.Commit(); };
    control.Progress = [&progress](qint64 done, qint64) { progress.push_back(done); };
    {
        SearchIndex second(worker, database.Folder());
        EXPECT_TRUE(second.BuildOrCatchUp(control));
    }
    worker.Close();
    cdm.itMain.Rollback();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 8) << "the rows of the two batches are not copied again";

    bool rebuilt = false;
    // Any progress report here counts as a rebuild.
    index.CatchUp([&rebuilt](qint64, qint64) { rebuilt = true; });
    EXPECT_FALSE(rebuilt) << "the session takes the file as it is";
    ExpectSameAnswers("after the build went on");
}

// The worker in its thread, through a login as the session's (not in the server form: the login
// is the settings' own).
class SearchIndexWorkerTest : public SearchIndexTest {};

// Stopped after its first batch, a second run goes on from there and leaves an index that answers
// as the statement does.
TEST_F(SearchIndexWorkerTest, StopsWhenAskedAndTheNextRunCompletesTheIndex)
{
    const ClientSettings settings;
    // The login pairs the main connection's database name with the default settings' user and
    // password.
    const DatabaseLogin login{cdm.idMain.DatabaseName(), settings.DBUser, settings.DBPassword};
    // The worker copies four rows per batch, as in the build test.
    SearchIndexWorker worker(database.Folder(), 4);
    std::vector<std::pair<qint64, qint64>> progress;
    std::atomic<bool> stopAtFirstBatch = true;
    std::promise<bool> ended;
    // Both told in the worker's thread: the stop comes before its next batch.
    QObject::connect(
        &worker, &SearchIndexWorker::Progress, &worker,
        [&](qint64 done, qint64 total) {
            progress.emplace_back(done, total);
            // A done count above zero means the first batch is in. Asking to stop here ends the
            // run before the next batch.
            if (done > 0 && stopAtFirstBatch)
                worker.RequestStop();
        },
        Qt::DirectConnection);
    QObject::connect(
        &worker, &SearchIndexWorker::Finished, &worker, [&ended](bool complete) { ended.set_value(complete); },
        Qt::DirectConnection);
    const auto run = [&] {
        // A promise can be fulfilled only once, so each run gets a new one.
        ended = {};
        std::future<bool> complete = ended.get_future();
        worker.Start(login);
        // Waits up to a minute for Finished before calling get.
        EXPECT_EQ(complete.wait_for(std::chrono::minutes(1)), std::future_status::ready);
        const bool result = complete.get();
        worker.Stop();
        return result;
    };
    // The first run stops early, reports incomplete and leaves no index file.
    EXPECT_FALSE(run());
    EXPECT_FALSE(QFile::exists(index.FilePath()));

    stopAtFirstBatch = false;
    progress.clear();
    EXPECT_TRUE(run());
    ASSERT_FALSE(progress.empty());
    // The second run starts at 4 of 13, the row the first batch reached.
    EXPECT_EQ(progress.front(), std::make_pair(qint64{4}, qint64{13})) << "went on from the first batch";
    EXPECT_EQ(progress.back(), std::make_pair(qint64{13}, qint64{13}));
    ExpectSameAnswers("built by the worker");
}
