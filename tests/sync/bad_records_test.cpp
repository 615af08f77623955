/*
 * Feeds the download one crafted reply per case through a raw reply for the messages script. Each
 * reply holds a malformed change or bookmark record next to a valid message. The test checks that
 * the record is logged and skipped, that the message is still stored, and where the change
 * counters end.
 */
#include "SyncFixture.h"

#include "core/store/SettingsRow.h"

using namespace brevanto;
using namespace brevanto::test;

namespace {

const QByteArray kMessages = "/cgi-bin/board/client/get_messages.pl";

QByteArray Message(int id)
{
    // One message of theme 1 under parent 1, ending in CRLF like each block of the reply.
    return "<MSG><ID>" + QByteArray::number(id) + "</ID><PID>1</PID><TID>1</TID><AUTH>a</AUTH>"
        + "<DATE>2026-12-01 10:00:00</DATE><SUBJ>s</SUBJ><TEXT>t</TEXT></MSG>\r\n";
}

QByteArray Bookmark(const QByteArray& id, const QByteArray& descr, const QByteArray& group, const QByteArray& changeId)
{
    // CT is "U" only when a change number is given; with none, both CT and CID are empty.
    return "<BM><ID>" + id + "</ID><MID></MID><TID>1</TID><DATE></DATE><DESCR>" + descr + "</DESCR><GROUP>" + group
        + "</GROUP><CT>" + (changeId.isEmpty() ? "" : "U") + "</CT><CID>" + changeId + "</CID></BM>\r\n";
}

} // namespace

// A change or bookmark record that cannot be read or stored is logged and counted past; the
// messages and the other records of the reply are merged, and the download completes without a box.
TEST_F(SyncTest, OneBadChangeOrBookmarkRecordIsLoggedAndSkipped)
{
    // Each case starts from both counters at 10, so an expected 10 means that counter did not
    // move.
    const struct {
        const char* name;
        QByteArray changes;   // CMSG blocks, before the message
        QByteArray bookmarks; // BM blocks, after it
        QString logged;       // in the new part of getnext.log
        int changeId;         // LAST_CHANGED_MSG_ID afterwards
        int bookmarkChangeId; // LAST_CHANGED_BOOKMARK_ID afterwards
        QList<int> bookmarksStored;
    } cases[] = {
        {"sql in the message number of a change",
         "<CMSG><ID>11</ID><MID>1 OR 1=1</MID><TYPE>D</TYPE></CMSG><CMSG><ID>12</ID><MID>2</MID><TYPE>X</TYPE></CMSG>", "",
         QStringLiteral("'1 OR 1=1' is not a valid integer value\n--------\nid = 11\n<CMSG><ID>11</ID><MID>1 OR 1=1</MID>"),
         12, 10, {}},
        {"unreadable change number, a later one counts",
         "<CMSG><ID>x</ID><MID>2</MID><TYPE>D</TYPE></CMSG><CMSG><ID>13</ID><TYPE>X</TYPE></CMSG>", "",
         QStringLiteral("id = 0\n<CMSG><ID>x</ID>"), 13, 10, {}},
        {"the last change unreadable yet counted past", "<CMSG><ID>14</ID><MID>5&USER=x</MID><TYPE>U</TYPE></CMSG>", "",
         QStringLiteral("id = 14\n<CMSG>"), 14, 10, {}},
        {"sql in a bookmark number", "",
         Bookmark("1; DROP TABLE BOOKMARKS", "d", "", "15") + Bookmark("7", "d", "g", "16"),
         QStringLiteral("is not a valid integer value\n--------\nid = 0\n<BM><ID>1; DROP TABLE BOOKMARKS</ID>"), 10, 16,
         {7}},
        {"the last bookmark unreadable yet counted past", "",
         "<BM><ID>8</ID><MID>null</MID><TID></TID><DESCR>d</DESCR><CT>U</CT><CID>17</CID></BM>",
         QStringLiteral("id = 8\n<BM><ID>8</ID><MID>null</MID>"), 10, 17, {}},
        {"description too long for its column", "", Bookmark("9", QByteArray(251, 'd'), "g", "18") + Bookmark("10", "d", "", ""),
         QStringLiteral("DESCR is longer than 250 characters\n--------\nid = 9\n<BM><ID>9</ID>"), 10, 18, {10}},
        {"group too long for its column", "", Bookmark("11", "d", QByteArray(101, 'g'), "19"),
         QStringLiteral("GROUP is longer than 100 characters\n--------\nid = 11\n<BM><ID>11</ID>"), 10, 19, {}},
    };

    forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    forum_.AddReply(1, QStringLiteral("petr"), QStringLiteral("Ответ"), QStringLiteral("x"));
    // Theme 1 and its answer are stored first, so the test message's parent 1 exists locally.
    CopyForumToLocal();

    // Each case gets a new number (51, 52, …), so the stored check cannot pass on an earlier
    // case's message.
    int messageId = 50;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(QStringLiteral("update settings set last_changed_msg_id = 10, last_changed_bookmark_id = 10"));
        Exec(QStringLiteral("delete from bookmarks"));
        ui_.ClearBoxes();
        // Taken before the run, so mid() checks only the lines this case appends.
        const QString logBefore = GetNextLog();
        ++messageId;
        server_.SetRawReply(kMessages, {200, "text/plain", "<QNT>1</QNT>" + c.changes + Message(messageId) + c.bookmarks, {}});

        const DownloadResult result = engine_.Download().ReceiveMessages("ID=2");
        // Cleared so later requests get the emulator's own replies again.
        server_.ClearRawReplies();

        EXPECT_TRUE(result.Completed);
        // The streamed text is built only on failure, when Texts() is non-empty, so front() has an
        // element.
        EXPECT_TRUE(ui_.Texts().empty()) << ui_.Texts().front().toStdString();
        const QString logged = GetNextLog().mid(logBefore.size());
        EXPECT_TRUE(logged.contains(c.logged)) << logged.toStdString();
        EXPECT_TRUE(LocalIds().contains(messageId));
        EXPECT_EQ(SettingsRow(cdm_).LastChangedMsgId(), c.changeId);
        EXPECT_EQ(SettingsRow(cdm_).LastChangedBookmarkId(), c.bookmarkChangeId);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from bookmarks")).toInt(), c.bookmarksStored.size());
        for (const int id : c.bookmarksStored)
            EXPECT_EQ(Value(QStringLiteral("select count(*) from bookmarks where id = %1").arg(id)).toInt(), 1) << id;
    }
}
