/*
 * Runs ReceiveMessages over a table of cases and checks each DownloadResult's Ran and Completed
 * flags, plus how many messages are then stored locally. One theme is copied to the local store
 * before a reply is added on the forum, so a download that merges raises the count from 1 to 2.
 * Each case arranges its own fault or raw reply. Faults and raw replies are cleared after every
 * call, so the next case starts clean.
 */
#include "SyncFixture.h"

#include <functional>

using namespace brevanto;
using namespace brevanto::test;

namespace {

// Path that the injected faults and raw replies are keyed on, so only the messages download is
// disturbed.
const QByteArray kMessages = "/cgi-bin/board/client/get_messages.pl";

} // namespace

// A download tells whether its request went out and whether a reply was merged to its end.
TEST_F(SyncTest, DownloadResultTellsWhetherItRanAndCompleted)
{
    const struct {
        const char* name;
        QByteArray selector;
        std::function<void()> arrange;
        bool ran;
        bool completed;
        int stored; // messages stored afterwards
    } cases[] = {
        {"no selector", QByteArray(), [] {}, false, false, 1},
        {"merged", "ID=1", [] {}, true, true, 2},
        {"refused by the server",
         "ID=1",
         [&] { server_.InjectFault(kMessages, {emulator::FaultKind::ErrorReply, 0, 0, {}, QStringLiteral("12 Занят"), 1}); },
         true, false, 2},
        {"connection dropped",
         "ID=1",
         [&] { server_.InjectFault(kMessages, {emulator::FaultKind::DropConnection, 0, 0, {}, {}, -1}); },
         true, false, 2},
        {"merge failed",
         "ID=1",
         [&] {
             // The second piece of news names a bookmark the first has just stored.
             const QByteArray news = "<BM><ID>4</ID><MID></MID><TID>1</TID><DESCR>d</DESCR></BM>";
             // Both copies of the block go in one reply, so merging the second meets the bookmark
             // the first has just stored. The case expects Ran but not Completed.
             server_.SetRawReply(kMessages, {200, "text/plain", news + news, {}});
         },
         true, false, 2},
    };
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("Re"), QStringLiteral("x"));
    // The cases share one store and run in order. Once "merged" has fetched the reply, the later
    // cases expect 2 because nothing new arrives, not because they merged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();

        const DownloadResult result = engine_.Download().ReceiveMessages(c.selector);
        server_.ClearFaults();
        server_.ClearRawReplies();

        EXPECT_EQ(result.Ran, c.ran);
        EXPECT_EQ(result.Completed, c.completed);
        EXPECT_EQ(LocalIds().size(), c.stored);
    }
}
