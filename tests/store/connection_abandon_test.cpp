#include "StoreFixture.h"

using namespace Qt::StringLiterals;

namespace brevanto::test {
namespace {

using ConnectionAbandonTest = StoreTest;

// The end of a process that never reached the program's own close: what the interrupted work left
// uncommitted does not count, and the file is let go of with a cursor still open on it.
TEST_F(ConnectionAbandonTest, RollsBackWhatWasNotCommittedAndDetaches)
{
    Insert({.id = 1, .themeId = 1, .date = Day(1)});
    cdm.itMain.Commit();
    Insert({.id = 2, .themeId = 2, .date = Day(2)});
    cdm.PrepareQueries();
    SqlQuery open(cdm.idMain);
    open.SetSQL(u"select id from messages"_s);
    open.Open();
    ASSERT_FALSE(open.Eof());

    cdm.idMain.Abandon();
    EXPECT_FALSE(cdm.IsOpen());
    EXPECT_FALSE(open.IsOpen());
    EXPECT_FALSE(cdm.iqThemes.Prepared());
    cdm.idMain.Abandon();

    db.Open(cdm);
    EXPECT_EQ(Count(u"select count(*) from messages"_s), 1);
    EXPECT_EQ(Count(u"select max(id) from messages"_s), 1);
}

} // namespace
} // namespace brevanto::test
