// A messages reply need not come in ascending numbers: every message is stored, and LAST_ID never
// passes a number the merge has not seen, also when the reply breaks off.
#include "SyncFixture.h"

#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"

using namespace brevanto;
using namespace brevanto::test;

namespace {

QList<int> ForumIds(const emulator::Forum& forum)
{
    QList<int> ids;
    for (const emulator::ForumMessage& m : forum.Messages())
        ids.append(m.id);
    return ids;
}

} // namespace

TEST_F(SyncTest, RepliesInAnyOrderAreMergedWhole)
{
    const struct {
        const char* name;
        emulator::ReplyOrder order;
        bool cutOff; // the first reply breaks off in its middle
    } cases[] = {
        {"answers before their roots", emulator::ReplyOrder::AnswersBeforeRoots, false},
        {"themes newest first", emulator::ReplyOrder::ThemesReversed, false},
        {"themes newest first, cut off", emulator::ReplyOrder::ThemesReversed, true},
        {"answers before their roots, cut off", emulator::ReplyOrder::AnswersBeforeRoots, true},
    };
    const int old = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Старая тема"), QStringLiteral("t"));
    CopyForumToLocal();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two new themes, answered in turns, and more answers in the old one: 150 messages.
        const int first = forum_.AddTheme(QStringLiteral("petr"), QStringLiteral("Первая"), QStringLiteral("a"));
        const int second = forum_.AddTheme(QStringLiteral("oleg"), QStringLiteral("Вторая"), QStringLiteral("b"));
        for (int i = 0; i < 49; ++i) {
            forum_.AddReply(first, QStringLiteral("petr"), QStringLiteral("Ответ"), QStringLiteral("x"));
            forum_.AddReply(second, QStringLiteral("oleg"), QStringLiteral("Ответ"), QStringLiteral("y"));
            forum_.AddReply(old, QStringLiteral("ivan"), QStringLiteral("Ответ"), QStringLiteral("z"));
        }
        const int lastBefore = LastId();
        forum_.SetReplyOrder(c.order);
        if (c.cutOff) {
            server_.InjectFault("/cgi-bin/board/client/get_messages.pl",
                                {emulator::FaultKind::Truncate, 0, 9000, {}, {}, 1});
        }

        EXPECT_TRUE(engine_.RefreshMessages());

        // Whatever was stored, nothing below LAST_ID is missing.
        const QList<int> local = LocalIds();
        for (const int id : ForumIds(forum_)) {
            if (id <= LastId()) {
                EXPECT_TRUE(local.contains(id)) << id;
            }
        }
        if (!c.cutOff) {
            EXPECT_EQ(LocalIds(), ForumIds(forum_));
            EXPECT_EQ(LastId(), ForumIds(forum_).back());
        } else {
            EXPECT_LT(LocalIds().size(), ForumIds(forum_).size());
            EXPECT_GE(LastId(), lastBefore);
            ui_.ClearBoxes();
            EXPECT_TRUE(engine_.RefreshMessages());
            EXPECT_EQ(LocalIds(), ForumIds(forum_));
        }
        forum_.SetReplyOrder(emulator::ReplyOrder::ByNumber);
        server_.ClearFaults();
        ui_.ClearBoxes();
    }
}
