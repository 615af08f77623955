// A post is sent once: an answer that never arrives does not make the client send it again, and
// an answer waits while its parent is unsent.
#include "SyncFixture.h"

#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/sync/SyncStatus.h"

using namespace brevanto;
using namespace brevanto::test;

namespace {

const QByteArray kPostMessage = "/cgi-bin/board/client/post_message.pl";
const QByteArray kGetMessages = "/cgi-bin/board/client/get_messages.pl";

QDateTime Minutes(int minutesAgo)
{
    return QDateTime::currentDateTime().addSecs(-60 * minutesAgo);
}

QByteArray ReplyTo(const emulator::RecordedRequest& post)
{
    const QByteArray body = post.body;
    const qsizetype from = body.indexOf("REPLYTO_ID=") + 11;
    return body.mid(from, body.indexOf('&', from) - from);
}

int HeldBySubject(const emulator::Forum& forum, const QString& subj)
{
    int held = 0;
    for (const emulator::ForumMessage& m : forum.Messages())
        held += m.subject == subj;
    return held;
}

bool DeletionOffered(const ScriptedUiHost& ui)
{
    for (const ScriptedUiHost::Box& box : ui.Boxes()) {
        if (box.buttons == UiHost::Buttons::YesNo)
            return true;
    }
    return false;
}

} // namespace

// The post of "Мой ответ" goes out and its answer is lost; its own local answer waits meanwhile.
// Whether the forum stored it or not, after the following refreshes it holds it exactly once, and
// the local answer names its server number.
TEST_F(SyncTest, APostWhoseAnswerIsLostIsHeldByTheForumExactlyOnce)
{
    const struct {
        const char* name;
        emulator::Fault fault;
        bool accepted;      // the forum stored the first post
        int answerTimeoutMs; // the client's, 0 for its default
    } cases[] = {
        {"accepted, then the connection dropped", {emulator::FaultKind::AcceptThenDrop, 0, 0, {}, {}, 1}, true, 0},
        {"accepted, the answer too late", {emulator::FaultKind::AcceptThenStall, 0, 0, {}, {}, 1}, true, 300},
        {"dropped before the forum took it", {emulator::FaultKind::DropConnection, 0, 0, {}, {}, 1}, false, 0},
    };
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    int local = -2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString subj = QStringLiteral("Мой ответ ") + QString::fromLatin1(c.name);
        const int post = local;
        const int answer = local - 2;
        local -= 4;
        AddUnsent(post, root, root, subj, QStringLiteral("[b]мой текст[/b]"), Minutes(3));
        AddUnsent(answer, post, root, QStringLiteral("Re: ") + subj, QStringLiteral("ещё"), Minutes(2));
        inet_.SetAnswerTimeout(c.answerTimeoutMs);
        server_.ClearRequests();
        server_.InjectFault(kPostMessage, c.fault);
        ui_.ClearBoxes();

        EXPECT_TRUE(engine_.RefreshMessages());
        inet_.SetAnswerTimeout(0);

        // Sent once, never again by itself; its answer did not go with a temporary number.
        ASSERT_EQ(CountRequests("post_message.pl"), 1);
        EXPECT_EQ(HeldBySubject(forum_, subj), c.accepted ? 1 : 0);
        EXPECT_FALSE(DeletionOffered(ui_));
        if (c.accepted) {
            // The download brought the forum's copy: the local row took its number.
            const int serverId = Value(QStringLiteral("select id from messages where subj = '%1'").arg(subj)).toInt();
            EXPECT_GT(serverId, 0);
            EXPECT_EQ(Value(QStringLiteral("select count(*) from messages where subj = '%1'").arg(subj)).toInt(), 1);
            EXPECT_EQ(Value(QStringLiteral("select is_answer || readed from messages where id = %1").arg(serverId))
                          .toString(),
                      QStringLiteral("FT"));
            EXPECT_EQ(Value(QStringLiteral("select parent_id from messages where id = %1").arg(answer)).toInt(), serverId);
        } else {
            EXPECT_EQ(Value(QStringLiteral("select is_answer from messages where id = %1").arg(post)).toString(),
                      QStringLiteral("T"));
        }

        server_.ClearRequests();
        ui_.ClearBoxes();
        EXPECT_TRUE(engine_.RefreshMessages());
        EXPECT_TRUE(engine_.RefreshMessages());

        EXPECT_TRUE(ui_.Boxes().empty());
        EXPECT_EQ(HeldBySubject(forum_, subj), 1);
        EXPECT_EQ(HeldBySubject(forum_, QStringLiteral("Re: ") + subj), 1);
        const auto posts = RequestsTo("post_message.pl");
        ASSERT_EQ(posts.size(), c.accepted ? 1u : 2u);
        const int serverId = Value(QStringLiteral("select id from messages where subj = '%1'").arg(subj)).toInt();
        EXPECT_EQ(ReplyTo(posts.back()), QByteArray::number(serverId));
        EXPECT_EQ(Value(QStringLiteral("select count(*) from messages where is_answer = 'T'")).toInt(), 0);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from unanswered_posts")).toInt(), 0);
    }
    EXPECT_EQ(LocalIds().size(), forum_.Messages().size());
}

// A new theme whose post is refused keeps its answer back: the answer is never posted with the
// theme's temporary number, so the member is never asked to delete a message that did nothing wrong.
TEST_F(SyncTest, AnAnswerWaitsWhileItsParentIsUnsent)
{
    forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    AddUnsent(-10, 0, -10, QStringLiteral("Новая тема"), QStringLiteral("Текст темы"), Minutes(30));
    AddUnsent(-12, -10, -10, QStringLiteral("Ответ"), QStringLiteral("a"), Minutes(20));
    AddUnsent(-14, -12, -10, QStringLiteral("Ответ на ответ"), QStringLiteral("b"), Minutes(10));
    // Both passes post the theme, and both are refused.
    forum_.RefusePosts(3, QStringLiteral("Сервер занят"), 2);

    EXPECT_TRUE(engine_.RefreshMessages());

    for (const auto& post : RequestsTo("post_message.pl"))
        EXPECT_FALSE(ReplyTo(post).startsWith('-')) << post.body.toStdString();
    EXPECT_EQ(CountRequests("post_message.pl"), 2);
    EXPECT_FALSE(DeletionOffered(ui_));
    EXPECT_EQ(Value(QStringLiteral("select count(*) from messages where is_answer = 'T'")).toInt(), 3);

    server_.ClearRequests();
    ui_.ClearBoxes();
    EXPECT_TRUE(engine_.RefreshMessages());

    EXPECT_TRUE(ui_.Boxes().empty());
    const auto posts = RequestsTo("post_message.pl");
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(ReplyTo(posts[0]), "0");
    const int theme = Value(QStringLiteral("select id from messages where subj = 'Новая тема'")).toInt();
    EXPECT_EQ(ReplyTo(posts[1]), QByteArray::number(theme));
    EXPECT_EQ(ReplyTo(posts[2]), QByteArray::number(theme + 1));
    EXPECT_EQ(Value(QStringLiteral("select count(*) from messages where is_answer = 'T'")).toInt(), 0);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from messages where theme_id = %1").arg(theme)).toInt(), 3);
}

// A messages reply that did not come whole is no download that came through: the post whose
// answer was lost keeps its mark, is not posted again, and takes the forum's copy once a whole
// download brings it. Nothing is counted past, and the status bar does not say "Обновлено в".
TEST_F(SyncTest, ADownloadThatDidNotComeWholeNeverSendsALostAnswersPostAgain)
{
    const QByteArray cutBlock = "<QNT>1</QNT>\r\n<MSG><ID>9";
    const struct {
        const char* name;
        std::function<void(emulator::ForumEmulator&)> arrange;
    } cases[] = {
        {"an error page", [](auto& server) { server.InjectFault(kGetMessages, {emulator::FaultKind::Refusal, 500, 0, {}, {}, 1}); }},
        {"a page from a proxy", [](auto& server) { server.InjectFault(kGetMessages, {emulator::FaultKind::Refusal, 200, 0, {}, {}, 1}); }},
        {"cut inside a block", [](auto& server) { server.InjectFault(kGetMessages, {emulator::FaultKind::Truncate, 0, 60, {}, {}, 1}); }},
        {"shorter than its LEN", [](auto& server) { server.InjectFault(kGetMessages, {emulator::FaultKind::CutAsWhole, 0, 60, {}, {}, 1}); }},
        {"ending inside a block", [&](auto& server) { server.SetRawReply(kGetMessages, {200, "text/plain", cutBlock, {}}); }},
    };
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    Exec(QStringLiteral("update settings set last_changed_msg_id = 3, last_changed_bookmark_id = 4"));
    int local = -2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString subj = QStringLiteral("Ответ ") + QString::fromLatin1(c.name);
        AddUnsent(local, root, root, subj, QStringLiteral("текст"), Minutes(1));
        local -= 2;
        const int lastId = LastId();
        server_.ClearRequests();
        server_.InjectFault(kPostMessage, {emulator::FaultKind::AcceptThenDrop, 0, 0, {}, {}, 1});
        c.arrange(server_);

        (void)engine_.RefreshMessages();
        server_.ClearFaults();
        server_.ClearRawReplies();

        EXPECT_EQ(HeldBySubject(forum_, subj), 1);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from unanswered_posts")).toInt(), 1);
        EXPECT_EQ(LastId(), lastId);
        EXPECT_EQ(Value(QStringLiteral("select last_changed_msg_id || '/' || last_changed_bookmark_id from settings"))
                      .toString(),
                  QStringLiteral("3/4"));
        EXPECT_TRUE(engine_.Status().PanelText(SyncStatus::kRefreshTimePanel).startsWith(QStringLiteral("Не обновлено в ")));
        EXPECT_FALSE(ui_.Boxes().empty()) << "the member is told";

        ui_.ClearBoxes();
        EXPECT_TRUE(engine_.RefreshMessages());
        EXPECT_TRUE(engine_.RefreshMessages());
        EXPECT_TRUE(ui_.Boxes().empty());
        EXPECT_TRUE(engine_.Status().PanelText(SyncStatus::kRefreshTimePanel).startsWith(QStringLiteral("Обновлено в ")));
        EXPECT_EQ(CountRequests("post_message.pl"), 1);
        EXPECT_EQ(HeldBySubject(forum_, subj), 1);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from messages where subj = '%1'").arg(subj)).toInt(), 1);
        EXPECT_EQ(Value(QStringLiteral("select is_answer from messages where subj = '%1'").arg(subj)).toString(),
                  QStringLiteral("F"));
        EXPECT_EQ(Value(QStringLiteral("select count(*) from unanswered_posts")).toInt(), 0);
    }
    EXPECT_EQ(LocalIds().size(), forum_.Messages().size());
}
