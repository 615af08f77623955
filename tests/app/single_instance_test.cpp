/*
 * Checks that SingleInstanceGuard lets only one holder of the lock file "AutoClientOneInstance" in
 * a folder exist at a time. It releases the lock when the guard is destroyed, and it takes over a
 * lock whose recorded process no longer exists.
 */
#include "core/app/SingleInstanceGuard.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brevanto;

TEST(SingleInstanceGuard, SecondCopyIsRefusedUntilTheFirstEnds)
{
    QTemporaryDir dir;
    auto first = std::make_unique<SingleInstanceGuard>(dir.path());
    ASSERT_TRUE(first->Acquire());
    EXPECT_TRUE(first->LockPath().endsWith(QStringLiteral("AutoClientOneInstance")));

    SingleInstanceGuard second(dir.path());
    EXPECT_FALSE(second.Acquire());

    // Destroying the first guard has to release the lock, otherwise the third guard would be
    // refused just as the second was.
    first.reset();
    SingleInstanceGuard third(dir.path());
    EXPECT_TRUE(third.Acquire());
}

TEST(SingleInstanceGuard, LockLeftByADeadProcessIsTakenOver)
{
    QTemporaryDir dir;
    QFile stale(dir.filePath(QStringLiteral("AutoClientOneInstance")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // A pid no process can have: the owner is gone.
    stale.write("2147483646\nBrevantoClient\n\n");
    stale.close();

    SingleInstanceGuard guard(dir.path());
    EXPECT_TRUE(guard.Acquire());
}
