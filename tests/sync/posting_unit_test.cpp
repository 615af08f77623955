/*
 * Tests a posting pass in which a theme's renumbering fails after its answer has already moved,
 * and checks that only that step is undone. The younger theme is posted first and keeps its new
 * number, while the older theme and its answer return to their local numbers and stay unsent.
 */
#include "SyncFixture.h"

#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"

using namespace brevanto;
using namespace brevanto::test;

namespace {

// Gives a time that many minutes before now; a smaller argument means a newer message.
QDateTime Minutes(int minutesAgo)
{
    return QDateTime::currentDateTime().addSecs(-60 * minutesAgo);
}

} // namespace

TEST_F(SyncTest, PostThatCannotBeRenumberedIsUndoneWholeWhileTheAcceptedOneBeforeItStays)
{
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    // Two new themes with an answer each; the newer goes first and takes root + 1. The server's
    // next number is taken locally, so the older theme's renumbering fails after its answer moved.
    const int taken = root + 2;
    // Occupies root + 2, the number the older theme gets from the server, so renumbering that
    // theme runs into an existing row.
    ExecParams(cdm_,
               QStringLiteral("insert into messages (id, parent_id, theme_id, subj, is_answer, readed) "
                              "values (:ID, 0, :ID2, 'local', 'F', 'T')"),
               {taken, taken}, true);
    AddUnsent(-2, 0, -2, QStringLiteral("Старшая"), QStringLiteral("1"), Minutes(40));
    AddUnsent(-4, -2, -2, QStringLiteral("Ответ старшей"), QStringLiteral("2"), Minutes(30));
    AddUnsent(-6, 0, -6, QStringLiteral("Младшая"), QStringLiteral("3"), Minutes(20));
    AddUnsent(-8, -6, -6, QStringLiteral("Ответ младшей"), QStringLiteral("4"), Minutes(10));

    const PostingResult result = engine_.Posting().PostUnsentMessages();

    EXPECT_TRUE(result.Ran);
    EXPECT_EQ(result.Accepted, 1);

    EXPECT_EQ(CountRequests("post_message.pl"), 2);
    // The failed step leaves no transaction open.
    EXPECT_FALSE(cdm_.itMain.InTransaction());
    const auto row = [&](int id) {
        return Value(QStringLiteral("select subj || '/' || parent_id || '/' || theme_id || '/' || is_answer "
                                    "from messages where id = %1")
                         .arg(id))
            .toString();
    };
    const QString accepted = QString::number(root + 1);
    EXPECT_EQ(row(root + 1), QStringLiteral("Младшая/0/") + accepted + QStringLiteral("/F"));
    // The younger theme's answer is still unsent under -8, but its parent and theme now point at
    // root + 1.
    EXPECT_EQ(row(-8), QStringLiteral("Ответ младшей/") + accepted + u'/' + accepted + QStringLiteral("/T"));
    EXPECT_EQ(row(-2), QStringLiteral("Старшая/0/-2/T"));
    EXPECT_EQ(row(-4), QStringLiteral("Ответ старшей/-2/-2/T")) << "the answer moved back with the failed step";
    // The row that blocked the renumbering is left as it was.
    EXPECT_EQ(row(taken), QStringLiteral("local/0/") + QString::number(taken) + QStringLiteral("/F"));
}
