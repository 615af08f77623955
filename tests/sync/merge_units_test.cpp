#include "SyncFixture.h"

#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/store/SettingsRow.h"

using namespace brevanto;
using namespace brevanto::test;

namespace {

const QByteArray kMessages = "/cgi-bin/board/client/get_messages.pl";

QByteArray BookmarkBlock(int id, const QByteArray& descr)
{
    return "<BM><ID>" + QByteArray::number(id) + "</ID><MID>1</MID><TID></TID><DATE></DATE><DESCR>" + descr
        + "</DESCR><GROUP></GROUP><CT></CT><CID></CID></BM>\r\n";
}

} // namespace

// The merge's units seen from a second connection, which sees only what is committed.
class MergeUnitTest : public SyncTest {
protected:
    MergeUnitTest() { db_.Open(observer_); }

    // The database refuses to store the message numbers listed in REFUSED, as a constraint would.
    void RefuseMessage(int id)
    {
        Exec(QStringLiteral("create table refused (id integer)"));
        Exec(QStringLiteral("create exception merge_refused 'refused'"));
        Exec(QStringLiteral("create trigger messages_refuse for messages active before insert position 9 as "
                            "begin if (exists(select 1 from refused where id = new.id)) then exception merge_refused; end"));
        Exec(QStringLiteral("insert into refused (id) values (%1)").arg(id));
    }

    [[nodiscard]] QVariant Committed(const QString& sql)
    {
        observer_.itMain.Commit();
        return QueryValue(observer_, sql);
    }

    TCDM observer_;
};

TEST_F(MergeUnitTest, FailedInsertRollsItsBatchBackWithLastIdAndReadMarkWhileEarlierBatchesStay)
{
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    std::vector<int> ids;
    for (int i = 0; i < 250; ++i)
        ids.push_back(forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("Re"), QStringLiteral("x")));
    forum_.SetReadMark(ids[49]);
    RefuseMessage(ids[149]);

    (void)engine_.RefreshMessages();

    EXPECT_TRUE(ui_.Boxes().empty()) << "a refused insert is no error for the member";
    QList<int> firstBatch{root};
    firstBatch.append(QList<int>(ids.begin(), ids.begin() + 100));
    EXPECT_EQ(LocalIds(), firstBatch);
    EXPECT_EQ(LastId(), ids[99]);
    EXPECT_EQ(Committed(QStringLiteral("select last_id from settings")).toInt(), ids[99]);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from messages where readed = 'T'")).toInt(), 0)
        << "the read mark goes with the failed batch";

    // Nothing is lost: the server sends everything above LAST_ID again.
    Exec(QStringLiteral("delete from refused"));
    (void)engine_.RefreshMessages();
    EXPECT_EQ(LocalIds().size(), 251);
    EXPECT_EQ(Committed(QStringLiteral("select last_id from settings")).toInt(), ids.back());
}

TEST_F(MergeUnitTest, BookmarkNewsCommitTogetherAndAFailedOneLeavesTheEarlierPendingForTheNextMerge)
{
    forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    const struct {
        const char* name;
        QByteArray bookmarks;
        int shown;      // boxes
        int committed;  // bookmark rows a second connection sees
        int visible;    // bookmark rows this connection sees
    } cases[] = {
        {"every piece of news arrives", BookmarkBlock(4, "a") + BookmarkBlock(6, "b"), 0, 2, 2},
        // The second piece of news is new again under the number the first has just stored.
        {"a failure half-way leaves the earlier news pending", BookmarkBlock(8, "c") + BookmarkBlock(8, "d"), 1, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui_.ClearBoxes();
        server_.SetRawReply(kMessages, {200, "text/plain", "<QNT>0</QNT>\r\n" + c.bookmarks, {}});
        (void)engine_.Download().ReceiveMessages("ID=1");
        EXPECT_EQ(static_cast<int>(ui_.Boxes().size()), c.shown);
        EXPECT_EQ(Committed(QStringLiteral("select count(*) from bookmarks")).toInt(), c.committed);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from bookmarks")).toInt(), c.visible);
    }
    // The next merge commits what the failed one left before it starts its own work.
    server_.SetRawReply(kMessages, {200, "text/plain", "<QNT>0</QNT>\r\n", {}});
    (void)engine_.Download().ReceiveMessages("ID=1");
    EXPECT_EQ(Committed(QStringLiteral("select count(*) from bookmarks where id = 8")).toInt(), 1);
}
