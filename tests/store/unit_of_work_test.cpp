/*
 * Table test of UnitOfWork. Each case commits LAST_ID = 1, then runs a body inside a unit guarding
 * the main transaction, then reads LAST_ID twice: right after the unit ends, and again after
 * rolling back whatever is still uncommitted. The difference between the two readings shows what
 * the unit committed, rolled back or left pending under its Unfinished setting. Exceptions thrown
 * by a body are caught outside the unit's scope, so the unit ends by unwinding.
 */
#include "StoreFixture.h"
#include "core/store/SettingsRow.h"
#include "core/store/UnitOfWork.h"

#include <functional>
#include <stdexcept>

namespace brevanto::test {
namespace {

using UnitOfWorkTest = StoreTest;

TEST_F(UnitOfWorkTest, OnlyWhatTheUnitCommitsSurvivesItsEnd)
{
    using enum UnitOfWork::Unfinished;
    // The after and committed values differ only when work outlives the unit uncommitted. Work
    // written after an explicit rollback reads 30 and then 1. A pending unit whose commit point
    // saved 10 reads 20 and then 10.
    const struct {
        const char* name;
        UnitOfWork::Unfinished unfinished;
        std::function<void(UnitOfWork&, SettingsRow&)> body; // may throw std::runtime_error
        int after;                                          // LAST_ID right after the unit
        int committed;                                      // LAST_ID once everything uncommitted is gone
    } cases[] = {
        {"commit keeps the work", RollBack,
         [](UnitOfWork& unit, SettingsRow& row) {
             row.SetLastId(10);
             unit.Commit();
         },
         10, 10},
        {"an exception rolls back", RollBack,
         [](UnitOfWork&, SettingsRow& row) {
             row.SetLastId(10);
             throw std::runtime_error("failed");
         },
         1, 1},
        {"an early return rolls back", RollBack, [](UnitOfWork&, SettingsRow& row) { row.SetLastId(10); }, 1, 1},
        {"a commit point keeps its batch when a later step fails", RollBack,
         [](UnitOfWork& unit, SettingsRow& row) {
             row.SetLastId(10);
             unit.CommitPoint();
             row.SetLastId(20);
             throw std::runtime_error("failed");
         },
         10, 10},
        {"a commit after a commit point keeps both", RollBack,
         [](UnitOfWork& unit, SettingsRow& row) {
             row.SetLastId(10);
             unit.CommitPoint();
             row.SetLastId(20);
             unit.Commit();
         },
         20, 20},
        {"work after an explicit rollback is no longer the unit's", RollBack,
         [](UnitOfWork& unit, SettingsRow& row) {
             row.SetLastId(10);
             // After this rollback the write of 30 is no longer the unit's, so the unit's end
             // neither commits nor discards it.
             unit.Rollback();
             row.SetLastId(30);
         },
         30, 1},
        {"a unit that leaves its work pending keeps it past an exception", LeavePending,
         [](UnitOfWork& unit, SettingsRow& row) {
             row.SetLastId(10);
             unit.CommitPoint();
             row.SetLastId(20);
             throw std::runtime_error("failed");
         },
         20, 10},
        {"a unit that leaves its work pending still rolls back when told", LeavePending,
         [](UnitOfWork& unit, SettingsRow& row) {
             row.SetLastId(10);
             unit.Rollback();
         },
         1, 1},
    };
    SettingsRow row(cdm);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Committing 1 gives every case the same baseline, whatever the previous case did.
        row.SetLastId(1);
        cdm.itMain.Commit();
        try {
            UnitOfWork unit(cdm.itMain, c.unfinished);
            EXPECT_FALSE(cdm.itMain.InTransaction()) << "the guard starts nothing";
            // The unit lives only inside the try block, so on a throw it is destroyed before the
            // catch runs.
            c.body(unit, row);
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(row.LastId(), c.after);
        // Drops everything still uncommitted, so the next reading shows only what the database
        // kept.
        cdm.itMain.Rollback();
        EXPECT_EQ(row.LastId(), c.committed);
    }
}

} // namespace
} // namespace brevanto::test
