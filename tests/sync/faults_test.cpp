/*
 * Runs message refreshes against a forum emulator that breaks or replaces the reply of the message
 * download, then checks what the member is told and what the local store holds. The first test
 * runs a table of faults one after another on one shared store. For each case it arranges the
 * fault, refreshes, and clears faults and raw replies. It then looks for an expected fragment in
 * the new part of getnext.log plus every box text, and compares the stored ids with a running
 * expected list. After that it stores SQL-shaped text as plain data and shows that a normal
 * refresh still succeeds. The second test checks that a very large reply is merged whole.
 */
#include "SyncFixture.h"

#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"

#include <functional>

using namespace brevanto;
using namespace brevanto::test;

namespace {

// Faults and raw replies are keyed by this path, so each case breaks only the message download and
// leaves other requests as they are.
const QByteArray kMessages = "/cgi-bin/board/client/get_messages.pl";

// PID and TID are fixed at 1, so every block is an answer in theme 1, the theme stored before the
// cases run; for example, Block("10", good) gives message 10 dated good with subject "s" and
// author "a".
QByteArray Block(const QByteArray& id, const QByteArray& date, const QByteArray& subj = "s", const QByteArray& auth = "a")
{
    return "<MSG><ID>" + id + "</ID><PID>1</PID><TID>1</TID><AUTH>" + auth + "</AUTH><DATE>" + date
        + "</DATE><SUBJ>" + subj + "</SUBJ><TEXT>t</TEXT></MSG>\r\n";
}

} // namespace

// Every malformed reply ends with something the member can read (a box or an entry in
// getnext.log), and the store keeps what it had and stays usable.
TEST_F(SyncTest, MalformedRepliesEndWithAClearMessageAndAnIntactStore)
{
    // A date the parser accepts, so only the field under test can make a block fail.
    const QByteArray good = "2026-12-01 10:00:00";
    const struct {
        const char* name;
        std::function<void()> arrange;
        QString expected;        // in a box or in getnext.log
        // The cases share one store, so these ids are added to a running list rather than
        // replacing it; "wrong number" adds 10, and every later case still expects 10.
        QList<int> stored;       // message numbers stored afterwards besides 1 and 2
    } cases[] = {
        {"truncated", [&] { server_.InjectFault(kMessages, {emulator::FaultKind::Truncate, 0, 40, {}, {}, 1}); },
         QStringLiteral("Ошибка передачи данных"), {}},
        {"dropped", [&] { server_.InjectFault(kMessages, {emulator::FaultKind::DropConnection, 0, 0, {}, {}, -1}); },
         QStringLiteral("Невозможно соединиться с сервером!"), {}},
        {"refused", [&] { server_.InjectFault(kMessages, {emulator::FaultKind::ErrorReply, 0, 0, {}, QStringLiteral("12 Сервер занят"), 1}); },
         QStringLiteral("Ошибка приема сообщений: Сервер занят"), {}},
        {"malformed",
         [&] {
             // Gives the forum a new message, so the download has content for the Malformed fault
             // to garble.
             forum_.AddReply(1, QStringLiteral("petr"), QStringLiteral("Ответ"), QStringLiteral("y"));
             server_.InjectFault(kMessages, {emulator::FaultKind::Malformed, 0, 0, {}, {}, 1});
         },
         QStringLiteral("is not a valid"), {}},
        {"wrong number", [&] { server_.SetRawReply(kMessages, {200, "text/plain", "<QNT>2</QNT>" + Block("1O", good) + Block("10", good), {}}); },
         QStringLiteral("'1O' is not a valid integer value"), {10}},
        {"impossible date", [&] { server_.SetRawReply(kMessages, {200, "text/plain", Block("11", "2026-02-31 10:00:00") + Block("12", good), {}}); },
         QStringLiteral("id = 11"), {12}},
        {"zero byte", [&] { server_.SetRawReply(kMessages, {200, "text/plain", Block("13", good) + Block(QByteArray("1\0" "4", 3), good) + Block("15", good), {}}); },
         QStringLiteral("The reply ends inside a message block"), {13}},
        {"overlong subject", [&] { server_.SetRawReply(kMessages, {200, "text/plain", Block("16", good, QByteArray(300, 's')) + Block("17", good), {}}); },
         QStringLiteral("SUBJ is longer than 250 characters: stored cut to them"), {16, 17}},
        {"sql in a number", [&] { server_.SetRawReply(kMessages, {200, "text/plain", Block("18; DELETE FROM MESSAGES", good) + Block("19", good), {}}); },
         QStringLiteral("is not a valid integer value"), {19}},
        {"sql in a change record", [&] { server_.SetRawReply(kMessages, {200, "text/plain", "<CMSG><ID>5</ID><MID>1 OR 1=1</MID><TYPE>D</TYPE></CMSG>" + Block("20", good), {}}); },
         QStringLiteral("'1 OR 1=1' is not a valid integer value"), {20}},
        {"sql in a bookmark number", [&] { server_.SetRawReply(kMessages, {200, "text/plain", "<BM><ID>1; DROP TABLE BOOKMARKS</ID><DESCR>d</DESCR></BM>", {}}); },
         QStringLiteral("is not a valid integer value"), {}},
    };

    // Theme 1 and reply 2 are copied locally before any case runs, so each case starts with at
    // least ids 1 and 2 stored.
    forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    forum_.AddReply(1, QStringLiteral("petr"), QStringLiteral("Ответ"), QStringLiteral("x"));
    CopyForumToLocal();

    QList<int> expectedIds{1, 2};
    for (const auto& c : cases) {
        ui_.ClearBoxes();
        // A snapshot of the log taken before the case, so that mid(logBefore.size()) compares only
        // what this case appended.
        const QString logBefore = GetNextLog();
        c.arrange();

        (void)engine_.RefreshMessages();
        // Faults are cleared after every case, so none of them, including the dropped connection,
        // carries over into the next case.
        server_.ClearFaults();
        server_.ClearRawReplies();

        // The check passes whether the refresh reported through the log or through a box.
        QString shown = GetNextLog().mid(logBefore.size());
        for (const auto& box : ui_.Boxes())
            shown += box.text + u'\n';
        EXPECT_TRUE(shown.contains(c.expected)) << c.name << ": " << shown.toStdString();
        expectedIds += c.stored;
        // Keeps the running list in ascending order before it is compared with the stored ids.
        std::sort(expectedIds.begin(), expectedIds.end());
        EXPECT_EQ(LocalIds(), expectedIds) << c.name;
        // The reply stored before the faults keeps its subject through every case.
        EXPECT_EQ(Value(QStringLiteral("select subj from messages where id = 2")).toString(), QStringLiteral("Ответ"));
        EXPECT_EQ(Value(QStringLiteral("select count(*) from settings")).toInt(), 1) << c.name;
        // The bookmark case with a bad number must add no bookmark row.
        EXPECT_EQ(Value(QStringLiteral("select count(*) from bookmarks")).toInt(), 0) << c.name;
    }

    // Text shaped like SQL is stored as it came.
    const QByteArray hostile = "x'); DELETE FROM MESSAGES; --";
    // The subject and the author both contain quotes, so an insert built by pasting text into SQL
    // would break here.
    server_.SetRawReply(kMessages, {200, "text/plain", Block("30", good, hostile, "o'hara"), {}});
    EXPECT_TRUE(engine_.RefreshMessages());
    server_.ClearRawReplies();
    // The hostile bytes are plain ASCII, so fromLatin1 yields the same text the store should hold.
    EXPECT_EQ(Value(QStringLiteral("select subj from messages where id = 30")).toString(), QString::fromLatin1(hostile));
    EXPECT_EQ(Value(QStringLiteral("select author from messages where id = 30")).toString(), QStringLiteral("o'hara"));

    // Afterwards the ordinary refresh works and converges with the forum.
    forum_.AddReply(1, QStringLiteral("petr"), QStringLiteral("Ещё"), QStringLiteral("y"));
    // Boxes are cleared so that an empty list proves this refresh reported nothing.
    ui_.ClearBoxes();
    EXPECT_TRUE(engine_.RefreshMessages());
    EXPECT_TRUE(ui_.Boxes().empty());
}

// A 200000-character answer served with the Huge fault must be stored whole, not cut off.
TEST_F(SyncTest, HugeReplyIsMergedCompletely)
{
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    const int answer = forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("Re"), QString(200000, u'ж'));
    // The fault applies only to the message download that follows.
    server_.InjectFault(kMessages, {emulator::FaultKind::Huge, 0, 8 * 1024 * 1024, {}, {}, 1});
    EXPECT_TRUE(engine_.RefreshMessages());
    EXPECT_TRUE(ui_.Boxes().empty());
    EXPECT_EQ(LocalIds(), (QList<int>{root, answer}));
    // char_length counts characters, not bytes, so it must equal the 200000 letters sent.
    EXPECT_EQ(Value(QStringLiteral("select char_length(text) from messages where id = %1").arg(answer)).toInt(), 200000);
}
