/*
 * Checks that the search index's change log is empty after each of a hundred refreshes, even while
 * a read leaves a transaction open after each one, and that a refresh after the last search leaves
 * exactly the entries it logged until the next search applies them. MESSAGES_SEARCH_SEQ counts
 * every entry ever logged, and the row count of MESSAGES_SEARCH_LOG counts those still waiting, so
 * comparing the two tells applied entries from pending ones.
 */
#include "SyncFixture.h"

#include "core/store/MessageSearch.h"
#include "core/store/SearchIndex.h"

using namespace brevanto;
using namespace brevanto::test;

namespace {

using SearchLogTest = SyncTest;

} // namespace

TEST_F(SearchLogTest, AfterAHundredRefreshesTheLogHoldsOnlyWhatTheIndexHasNotApplied)
{
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("начало"));
    CopyForumToLocal();
    SearchIndex index(cdm_, db_.Folder());
    const SearchCondition condition{{QStringLiteral("ответ")}, false, std::nullopt};
    // The first search builds the index and starts the log.
    ASSERT_TRUE(index.Find(condition).empty());
    // gen_id with a step of zero reads the sequence without moving it, so the later differences
    // count only the entries logged in between.
    const qint64 firstEntry = Value(QStringLiteral("select gen_id(MESSAGES_SEARCH_SEQ, 0) from rdb$database")).toLongLong();
    constexpr int kRefreshes = 100;
    for (int i = 1; i <= kRefreshes; ++i) {
        SCOPED_TRACE(i);
        forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("Re"), QStringLiteral("ответ %1").arg(i));
        ASSERT_TRUE(engine_.RefreshMessages());
        // The window keeps its transaction open after reading the page it built.
        (void)Value(QStringLiteral("select count(*) from messages"));
        ASSERT_TRUE(cdm_.itMain.InTransaction());
        // Each refresh adds one reply holding the search word, and the root's text lacks it, so
        // after the i-th refresh exactly i hits are expected.
        ASSERT_EQ(index.Find(condition).size(), static_cast<std::size_t>(i));
    }
    const qint64 lastEntry = Value(QStringLiteral("select gen_id(MESSAGES_SEARCH_SEQ, 0) from rdb$database")).toLongLong();
    EXPECT_GE(lastEntry - firstEntry, kRefreshes) << "every refresh logged its reply";
    // The last Find applied and trimmed every entry, although the transaction was still open after
    // each refresh.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from MESSAGES_SEARCH_LOG")).toInt(), 0);

    // A refresh after the last search: its entries wait for the next one, and no more.
    forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("Re"), QStringLiteral("ответ последний"));
    ASSERT_TRUE(engine_.RefreshMessages());
    const qint64 logged =
        Value(QStringLiteral("select gen_id(MESSAGES_SEARCH_SEQ, 0) from rdb$database")).toLongLong() - lastEntry;
    // logged is how far the sequence moved for this one refresh; no search has run since, so every
    // one of those rows is still waiting.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from MESSAGES_SEARCH_LOG")).toLongLong(), logged);
    EXPECT_EQ(index.Find(condition).size(), static_cast<std::size_t>(kRefreshes + 1));
    EXPECT_EQ(Value(QStringLiteral("select count(*) from MESSAGES_SEARCH_LOG")).toInt(), 0);
}
