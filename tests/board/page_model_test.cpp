/*
 * Tests PageModel over a small forum written by the fixture's BoardDb. Filling a page of themes, a
 * page of search hits or one theme must set the model's kind, its themes, its tree of lines and
 * its hit ids, and must emit one Reset. Each line exposes its stored record and a message view of
 * it. Marking read and toggling interest must change both the line and the store, and must report
 * LineChanged. Outline flattens the line tree into text so a whole page compares as one string.
 */
#include "BoardFixture.h"
#include "core/board/PageModel.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace brevanto;
using namespace brevanto::test;

namespace {

// A page as text: "1(2(3) 4)" for a theme with its replies, "|" for a separator.
QString Outline(const std::vector<PageLine>& lines)
{
    // Recurses into Children, so each reply sits inside its parent's parentheses. A theme 1 whose
    // reply 2 holds reply 3 gives "1(2(3))", and a separator becomes a lone "|".
    QStringList parts;
    for (const PageLine& line : lines) {
        if (line.Separator) {
            parts.append(QStringLiteral("|"));
            continue;
        }
        QString text = QString::number(line.Record.Id);
        if (!line.Children.empty())
            text += u'(' + Outline(line.Children) + u')';
        parts.append(text);
    }
    return parts.join(u' ');
}

// Newest theme first: 1, then 10, then 20.
void AddForum(BoardDb& db)
{
    // Messages 2, 3 and 5 are unread, 3 starts a branch of no interest with 5 below it, and 4 is
    // an answer. Themes 10 and 20 are older than theme 1 by their minutesAgo.
    db.Add({
        {.id = 1, .minutesAgo = 100},
        {.id = 2, .parent = 1, .theme = 1, .readed = "F"},
        {.id = 3, .parent = 2, .theme = 1, .readed = "F", .interested = "F"},
        {.id = 4, .parent = 1, .theme = 1, .isAnswer = "T"},
        {.id = 5, .parent = 3, .theme = 1, .readed = "F"},
        {.id = 10, .minutesAgo = 200},
        {.id = 11, .parent = 10, .theme = 10},
        {.id = 20, .minutesAgo = 300},
    });
}

} // namespace

TEST(PageModel, FilledFromThemesSearchHitsAndASingleTheme)
{
    BoardDb db;
    AddForum(db);
    PageModel model(db.store);
    int resets = 0;
    // Counts every Reset so the loop can demand exactly one per fill, also for fills that find
    // nothing.
    QObject::connect(&model, &PageModel::Reset, &model, [&resets] { ++resets; });
    // Theme 20 holds the newest hit (20), theme 1 an older one (3).
    SearchResult found({{20, 20}, {3, 1}});

    enum class Fill { Themes, Search, Theme };
    // At 2 per page, page 1 shows themes 1 and 10 and page 2 shows theme 20. Search pages at 1 per
    // page follow the hits' order, so theme 20 comes before theme 1, and FoundMessageIds holds
    // only the shown theme's hit. A theme id absent from the store still becomes Themes() but
    // draws no line.
    const struct {
        const char* name;
        Fill fill;
        int pageOrTheme;
        int perPage;
        PageKind kind;
        QVector<int> themes;
        QString outline;
        QSet<int> found;
        bool olderPage;
        bool newerPage;
    } cases[] = {
        {"first page of themes", Fill::Themes, 1, 2, PageKind::Themes, {1, 10}, QStringLiteral("1(2(3(5)) 4) | 10(11) |"),
         {}, false, false},
        {"second page of themes", Fill::Themes, 2, 2, PageKind::Themes, {20}, QStringLiteral("20 |"), {}, false, false},
        {"beyond the last page", Fill::Themes, 3, 2, PageKind::Themes, {}, QString(), {}, false, false},
        {"first page of hits, in the hits' order", Fill::Search, 1, 1, PageKind::SearchResults, {20},
         QStringLiteral("20 |"), {20}, true, false},
        {"second page of hits", Fill::Search, 2, 1, PageKind::SearchResults, {1}, QStringLiteral("1(2(3(5)) 4) |"),
         {3}, false, true},
        {"one theme", Fill::Theme, 10, 0, PageKind::SingleTheme, {10}, QStringLiteral("10(11) |"), {}, false, false},
        {"a theme not in the copy", Fill::Theme, 555, 0, PageKind::SingleTheme, {555}, QString(), {}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int resetsBefore = resets;
        // The slice stays default-constructed for the themes and single-theme fills, so those
        // cases expect both page commands off.
        SearchPageSlice slice;
        if (c.fill == Fill::Themes)
            model.FillThemes(c.pageOrTheme, c.perPage, false, PageOptions{});
        else if (c.fill == Fill::Search)
            slice = model.FillSearchResults(found, c.pageOrTheme, c.perPage, PageOptions{});
        else
            model.FillTheme(c.pageOrTheme, PageOptions{});
        EXPECT_EQ(resets, resetsBefore + 1);
        EXPECT_EQ(model.Kind(), c.kind);
        EXPECT_EQ(model.Themes(), c.themes);
        EXPECT_EQ(Outline(model.Lines()), c.outline);
        EXPECT_EQ(model.FoundMessageIds(), c.found);
        EXPECT_EQ(slice.OlderPageEnabled, c.olderPage);
        EXPECT_EQ(slice.NewerPageEnabled, c.newerPage);
    }
}

TEST(PageModel, LinesCarryTheirRecordsAndMessages)
{
    BoardDb db;
    AddForum(db);
    PageModel model(db.store);
    model.FillTheme(1, PageOptions{});

    // Message 3 is the only one stored as of no interest, and 2 is the only unread one among these
    // four, so only their flags differ from the root's.
    const struct {
        const char* name;
        int id;
        bool isAnswer;
        bool interested;
        bool readed;
    } cases[] = {
        {"the root", 1, false, true, true},
        {"an unread reply", 2, false, true, false},
        {"a branch of no interest", 3, false, false, false},
        {"an unsent answer", 4, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RTreeNodeRecord* record = model.Record(c.id);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->Readed, c.readed);
        const std::optional<MessageRef> message = model.Message(c.id);
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(message->Id, c.id);
        EXPECT_EQ(message->ThemeId, 1);
        EXPECT_EQ(message->IsAnswer, c.isAnswer);
        EXPECT_EQ(message->Interested, c.interested);
        // The expected line is built from what the test takes the fixture to store: subject
        // "subject <id>", author "author" and the record's own date.
        EXPECT_EQ(message->Line, MessageLineText(QStringLiteral("subject %1").arg(c.id), QStringLiteral("author"),
                                                 record->MessageDate));
    }
    // After FillTheme(1) the model knows only theme 1's messages, although theme 10 exists in the
    // store.
    EXPECT_EQ(model.Record(10), nullptr) << "a message of another theme";
    EXPECT_FALSE(model.Message(10).has_value());
}

TEST(PageModel, ReadAndInterestChangesGoToTheLineAndTheStore)
{
    BoardDb db;
    AddForum(db);
    PageModel model(db.store);
    model.FillThemes(1, 10, false, PageOptions{});
    std::vector<int> changed;
    QObject::connect(&model, &PageModel::LineChanged, &model, [&changed](int id) { changed.push_back(id); });

    using Read = PageModel::ReadChange;
    // Order matters. Message 5 is read while its ancestor 3 is still of no interest, so it is not
    // counted. Reading 2 twice returns AlreadyRead the second time, and an id not on the page
    // gives AlreadyRead as well.
    const struct {
        const char* name;
        int id;
        Read change;
    } reads[] = {
        {"unread below a branch of no interest", 5, Read::NotCounted},
        {"unread and counted", 2, Read::Counted},
        {"the same again", 2, Read::AlreadyRead},
        {"read already", 11, Read::AlreadyRead},
        {"not on the page", 999, Read::AlreadyRead},
        {"unread and of no interest itself", 3, Read::NotCounted},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.name);
        const size_t before = changed.size();
        EXPECT_EQ(model.MarkRead(r.id), r.change);
        // AlreadyRead must emit no LineChanged. Each other outcome emits exactly one for that id
        // and writes 'T' to the line and the store.
        if (r.change == Read::AlreadyRead) {
            EXPECT_EQ(changed.size(), before);
        } else {
            ASSERT_EQ(changed.size(), before + 1);
            EXPECT_EQ(changed.back(), r.id);
            EXPECT_TRUE(model.Record(r.id)->Readed);
            EXPECT_EQ(db.Readed(r.id), QStringLiteral("T"));
        }
    }
    // The loop has read each message the fixture left unread (2, 3 and 5), so the store must count
    // none.
    EXPECT_EQ(db.store.CountUnreadUnsent().Unread, 0);

    // Interest: the branch's flag flips in the line and the store, and a line below it counts again.
    changed.clear();
    // ToggleInterest returns the new flag. The first call on message 3 turns it on, and the second
    // turns it off again, storing 'T' and then 'F'.
    EXPECT_TRUE(model.ToggleInterest(3));
    EXPECT_EQ(changed, std::vector<int>{3});
    EXPECT_TRUE(model.Record(3)->Interested);
    EXPECT_TRUE(model.Message(3)->Interested);
    EXPECT_EQ(QueryValue(db.cdm, QStringLiteral("select interested from messages where id = 3")).toString(),
              QStringLiteral("T"));
    EXPECT_FALSE(model.ToggleInterest(3));
    EXPECT_FALSE(model.Record(3)->Interested);
    EXPECT_EQ(QueryValue(db.cdm, QStringLiteral("select interested from messages where id = 3")).toString(),
              QStringLiteral("F"));

    // A theme marked read in the store shows once the page is filled again.
    ExecSql(db.cdm, QStringLiteral("update messages set readed = 'F' where theme_id = 10"), true);
    // Refilled after the direct SQL update, so the lines carry theme 10's new unread flags before
    // it is marked read.
    model.FillThemes(1, 10, false, PageOptions{});
    ASSERT_FALSE(model.Record(11)->Readed);
    model.MarkThemeRead(10);
    // The lines are checked only after another fill, which reads the flags from the store again.
    model.FillThemes(1, 10, false, PageOptions{});
    EXPECT_TRUE(model.Record(10)->Readed);
    EXPECT_TRUE(model.Record(11)->Readed);
}
