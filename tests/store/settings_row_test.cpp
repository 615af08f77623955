/*
 * Checks SettingsRow against the fixture database's settings table. Each check writes or clears
 * columns with plain SQL, calls one SettingsRow method and reads the result back. Table cases
 * share one row object and roll back the main transaction between them, so each starts from the
 * stored values the fixture gave.
 */
#include "StoreFixture.h"
#include "core/store/DbError.h"
#include "core/store/SettingsRow.h"

using namespace Qt::StringLiterals;

namespace brevanto::test {
namespace {

using SettingsRowTest = StoreTest;

TEST_F(SettingsRowTest, ChangeNumberOnlyGrowsAndANullOneCountsAsNone)
{
    // Each case names the stored value, the number passed to RaiseLastChangedMsgId and the value
    // the column must then hold. For example, stored 7 raised to 5 stays 7, and a null raised to 0
    // becomes 0.
    const struct {
        const char* name;
        QVariant stored; // null: never set
        int raiseTo;
        int expected;
    } cases[] = {
        {"null takes any number", QVariant(), 5, 5},
        {"null takes even zero", QVariant(), 0, 0},
        {"a higher number replaces", 7, 9, 9},
        {"a lower number is ignored", 7, 5, 7},
        {"the same number stays", 7, 7, 7},
    };
    SettingsRow row(cdm);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored value goes in as a bound parameter, so an empty QVariant writes SQL null
        // instead of a number.
        ExecParams(cdm, u"update settings set last_changed_msg_id = :V"_s, {c.stored}, true);
        row.RaiseLastChangedMsgId(c.raiseTo);
        EXPECT_EQ(QueryValue(cdm, u"select last_changed_msg_id from settings"_s), QVariant(c.expected));
        // Discards this case's update and raise, so the next case again sees the table as the
        // fixture left it.
        cdm.itMain.Rollback();
    }
}

TEST_F(SettingsRowTest, NullCountersReadAsZeroAndEachSetterWritesItsOwnColumn)
{
    ExecSql(cdm, u"update settings set last_id = null, last_changed_msg_id = null, "
                 u"last_changed_bookmark_id = null"_s,
            true);
    SettingsRow row(cdm);
    EXPECT_EQ(row.LastId(), 0);
    EXPECT_EQ(row.LastChangedMsgId(), 0);
    EXPECT_EQ(row.LastChangedBookmarkId(), 0);

    // Each column gets a different value, so a setter that wrote into another's column would show
    // up in the reads below.
    row.SetLastId(11);
    row.SetLastChangedMsgId(22);
    row.SetLastChangedBookmarkId(33);
    EXPECT_EQ(row.LastId(), 11);
    EXPECT_EQ(row.LastChangedMsgId(), 22);
    EXPECT_EQ(row.LastChangedBookmarkId(), 33);
    EXPECT_TRUE(cdm.itMain.InTransaction()) << "the setters leave the commit to the caller";
}

TEST_F(SettingsRowTest, VersionReadFailsWithoutTheTableAndLeavesTheSharedQueryClosed)
{
    ExecSql(cdm, u"drop table settings"_s, true);
    EXPECT_THROW((void)SettingsRow(cdm).DbVersion(), DbError);
    // A failed version read must not leave the shared query open for the next code that uses it.
    EXPECT_FALSE(cdm.iqQuery.IsOpen());
}

} // namespace
} // namespace brevanto::test
