/*
 * Tests BookmarkStore against rows written by hand. Status returns the stored status letter, and
 * no value both for a NULL status and for a missing row. Pending returns the rows that are not in
 * status O, with NULL message, theme and group columns as empty optionals and an empty group kept
 * as an empty text. After each call the shared iqQuery is closed.
 */
#include "StoreFixture.h"
#include "core/store/BookmarkStore.h"

using namespace Qt::StringLiterals;

namespace brevanto::test {
namespace {

using BookmarkStoreTest = StoreTest;

TEST_F(BookmarkStoreTest, StatusTellsAMissingRowAndANullStatusFromAStoredOne)
{
    ExecSql(cdm, u"insert into bookmarks (id, theme_id, descr, status) values (1, 3, 'a', 'O')"_s, false);
    ExecSql(cdm, u"insert into bookmarks (id, theme_id, descr, status) values (2, 3, 'b', 'U')"_s, false);
    // Row 3 is written with a NULL status, which Status must report the same way as no row.
    ExecSql(cdm, u"insert into bookmarks (id, theme_id, descr, status) values (3, 3, 'c', null)"_s, false);
    const struct {
        const char* name;
        qint32 id;
        std::optional<QString> expected;
    } cases[] = {
        {"in step", 1, u"O"_s},
        {"changed", 2, u"U"_s},
        {"null status", 3, std::nullopt},
        {"no such row", 4, std::nullopt},
    };
    BookmarkStore bookmarks(cdm);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bookmarks.Status(c.id), c.expected);
        EXPECT_FALSE(cdm.iqQuery.IsOpen());
    }
}

TEST_F(BookmarkStoreTest, PendingRowsKeepTheirNullColumnsAndInStepRowsStayOut)
{
    // Row 1 has status O, so Pending must leave it out; the three other statuses N, U and D are
    // all returned.
    ExecSql(cdm, u"insert into bookmarks (id, theme_id, descr, group_name, status) values (1, 3, 'a', 'G', 'O')"_s, false);
    ExecSql(cdm, u"insert into bookmarks (id, theme_id, descr, group_name, status) values (-2, 3, 'новая', 'Г', 'N')"_s,
            false);
    ExecSql(cdm, u"insert into bookmarks (id, message_id, descr, group_name, status) values (5, 9, 'b', null, 'U')"_s,
            false);
    ExecSql(cdm, u"insert into bookmarks (id, message_id, descr, group_name, status) values (6, 9, 'c', '', 'D')"_s,
            false);

    QList<PendingBookmark> rows = BookmarkStore(cdm).Pending();
    EXPECT_FALSE(cdm.iqQuery.IsOpen());
    // The rows are sorted by id here, so the checks do not rely on the order Pending returns them
    // in; -2 comes first.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.Id < b.Id; });
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].Id, -2);
    EXPECT_EQ(rows[0].Status, u'N');
    EXPECT_EQ(rows[0].ThemeId, 3);
    EXPECT_EQ(rows[0].MessageId, std::nullopt);
    EXPECT_EQ(rows[0].Descr, u"новая"_s);
    EXPECT_EQ(rows[0].Group, u"Г"_s);
    EXPECT_EQ(rows[1].Status, u'U');
    EXPECT_EQ(rows[1].ThemeId, std::nullopt);
    EXPECT_EQ(rows[1].MessageId, 9);
    EXPECT_EQ(rows[1].Group, std::nullopt);
    EXPECT_EQ(rows[2].Status, u'D');
    EXPECT_EQ(rows[2].Group, QString());
}

} // namespace
} // namespace brevanto::test
