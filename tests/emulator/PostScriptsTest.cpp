// post_message.pl, post_bookmark.pl, readmark.pl, version.pl, the news feed and pictures.
#include "ForumFixture.h"

#include <set>
#include <thread>
#include <vector>

namespace brevanto::emulator::test {
namespace {

// Script paths shared by the posting tests.
const QByteArray PostMessagePath = "/cgi-bin/board/client/post_message.pl";
const QByteArray PostBookmarkPath = "/cgi-bin/board/client/post_bookmark.pl";
const QByteArray ReadMarkPath = "/cgi-bin/board/client/readmark.pl";

// Adds one theme, id 1 by Петя, that the posting tests answer, close or bookmark.
class PostScriptsTest : public ForumFixture {
protected:
    void SetUp() override
    {
        ForumFixture::SetUp();
        theme = forum.AddTheme(QStringLiteral("Петя"), QStringLiteral("Шины"), QStringLiteral("какие?"),
                               QDateTime(QDate(2026, 12, 1), QTime(12, 0)));
    }

    // Returns the body of a POST of the form to post_message.pl.
    QByteArray PostMessage(const QByteArray& form) const { return PostBody(PostMessagePath, form); }

    int theme = 0;
};

TEST_F(PostScriptsTest, AcceptedPostsAnswerNumberAndDate)
{
    const QByteArray newTheme = PostMessage(MemberForm() + "&REPLYTO_ID=0&SUBJ="
                                            + Enc(QStringLiteral("Масло, фильтр")) + "&TEXT="
                                            + Enc(QStringLiteral("<B>5W-30</B>\r\nhttp://x/y.png")));
    // An accepted post answers its new id and the stopped clock's date. The new theme is id 2
    // because the fixture's theme holds 1. A theme's themeId equals its own id. Subject and text
    // are stored decoded from Enc.
    EXPECT_EQ(newTheme, "<ID>2</ID><DATE>2026-12-13 10:00:00</DATE>\r\n");
    const std::optional<ForumMessage> stored = forum.Message(2);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->parentId, 0);
    EXPECT_EQ(stored->themeId, 2);
    EXPECT_EQ(stored->author, QStringLiteral("Вася"));
    EXPECT_EQ(stored->subject, QStringLiteral("Масло, фильтр"));
    EXPECT_EQ(stored->text, QStringLiteral("<B>5W-30</B>\r\nhttp://x/y.png"));
    EXPECT_EQ(stored->date, Now);

    // No TEXT item at all: an empty text; an answer lands in its parent's theme.
    const QByteArray reply = PostMessage(MemberForm() + "&REPLYTO_ID=2&SUBJ=Re%3A+" + Enc(QStringLiteral("Масло")));
    EXPECT_EQ(reply, "<ID>3</ID><DATE>2026-12-13 10:00:00</DATE>\r\n");
    ASSERT_TRUE(forum.Message(3));
    EXPECT_EQ(forum.Message(3)->themeId, 2);
    EXPECT_EQ(forum.Message(3)->parentId, 2);
    EXPECT_EQ(forum.Message(3)->subject, QStringLiteral("Re: Масло"));
    EXPECT_TRUE(forum.Message(3)->text.isEmpty());
}

TEST_F(PostScriptsTest, RefusedPostsAnswerCodeTextAndLineEnd)
{
    // Closing theme 1 makes any reply to it refused with code 7.
    forum.CloseTheme(theme);
    struct Case {
        const char* name;
        QByteArray form;
        QByteArray reply;
    };
    // Refusals read "ERROR code text" followed by CRLF. Another member's name with this member's
    // password is refused like a wrong password. Parent 77 does not exist and yields code 6.
    const Case cases[] = {
        {"wrong password", "USER=" + Enc(QStringLiteral("Вася")) + "&PASSWORD=x&REPLYTO_ID=0&SUBJ=a",
         "ERROR 3 " + W(QStringLiteral("Неверное имя пользователя или пароль")) + "\r\n"},
        {"other author", "USER=" + Enc(QStringLiteral("Петя")) + "&PASSWORD=" + Enc(QStringLiteral("пароль 1"))
                             + "&REPLYTO_ID=0&SUBJ=a",
         "ERROR 3 " + W(QStringLiteral("Неверное имя пользователя или пароль")) + "\r\n"},
        {"parent not a number", MemberForm() + "&REPLYTO_ID=1x&SUBJ=a",
         "ERROR 4 " + W(QStringLiteral("Неверный запрос")) + "\r\n"},
        {"parent gone", MemberForm() + "&REPLYTO_ID=77&SUBJ=a",
         "ERROR 6 " + W(QStringLiteral("Сообщение, на которое вы отвечаете, удалено")) + "\r\n"},
        {"theme closed", MemberForm() + "&REPLYTO_ID=1&SUBJ=a",
         "ERROR 7 " + W(QStringLiteral("Тема закрыта")) + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PostMessage(c.form), c.reply);
    }
    // Only the fixture's theme remains, so no refused post stored anything.
    EXPECT_EQ(forum.Messages().size(), 1u);
}

TEST_F(PostScriptsTest, RefusesOnDemandThenAcceptsAgain)
{
    for (const int code : {3, 6, 7}) {
        SCOPED_TRACE(code);
        forum.RefusePosts(code, QStringLiteral("Нельзя"));
        EXPECT_EQ(PostMessage(MemberForm() + "&REPLYTO_ID=1&SUBJ=a"),
                  "ERROR " + QByteArray::number(code) + ' ' + W(QStringLiteral("Нельзя")) + "\r\n");
    }
    // With a count of 2, two posts are refused and the third succeeds, taking id 2 since the theme
    // is open here.
    forum.RefusePosts(6, QStringLiteral("Дважды"), 2);
    EXPECT_TRUE(PostMessage(MemberForm() + "&REPLYTO_ID=1&SUBJ=a").startsWith("ERROR 6"));
    EXPECT_TRUE(PostMessage(MemberForm() + "&REPLYTO_ID=1&SUBJ=a").startsWith("ERROR 6"));
    EXPECT_EQ(PostMessage(MemberForm() + "&REPLYTO_ID=1&SUBJ=a"),
              "<ID>2</ID><DATE>2026-12-13 10:00:00</DATE>\r\n");
}

TEST_F(PostScriptsTest, BookmarkPostsCreateChangeAndDelete)
{
    const QByteArray created = PostBody(PostBookmarkPath, MemberForm() + "&THEME=1&DESCR="
                                                              + Enc(QStringLiteral("про шины")) + "&GROUP="
                                                              + Enc(QStringLiteral("Авто")));
    // Creating a bookmark with THEME answers id 1 and stores the group. A creation adds no
    // bookmark change record.
    EXPECT_EQ(created, "<ID>1</ID><DATE>2026-12-13 10:00:00</DATE>\r\n");
    std::optional<ForumBookmark> stored = forum.Bookmark(1);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->themeId, 1);
    EXPECT_EQ(stored->messageId, 0);
    EXPECT_EQ(stored->description, QStringLiteral("про шины"));
    EXPECT_EQ(stored->group, std::optional(QStringLiteral("Авто")));
    EXPECT_TRUE(forum.BookmarkChanges().empty());

    // A change without a group: the group goes.
    EXPECT_EQ(PostBody(PostBookmarkPath, MemberForm() + "&ID=1&MSG=1&DESCR=x"),
              "<ID>1</ID><DATE>2026-12-13 10:00:00</DATE>\r\n");
    stored = forum.Bookmark(1);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->messageId, 1);
    EXPECT_EQ(stored->themeId, 0);
    EXPECT_FALSE(stored->group);
    ASSERT_EQ(forum.BookmarkChanges().size(), 1u);
    EXPECT_EQ(forum.BookmarkChanges()[0].type, QStringLiteral("U"));

    // DEL removes the bookmark and adds a D record.
    EXPECT_EQ(PostBody(PostBookmarkPath, MemberForm() + "&ID=1&DEL"),
              "<ID>1</ID><DATE>2026-12-13 10:00:00</DATE>\r\n");
    EXPECT_FALSE(forum.Bookmark(1));
    ASSERT_EQ(forum.BookmarkChanges().size(), 2u);
    EXPECT_EQ(forum.BookmarkChanges()[1].type, QStringLiteral("D"));
    // Deleting it again still succeeds and records nothing new.
    EXPECT_EQ(PostBody(PostBookmarkPath, MemberForm() + "&ID=1&DEL"),
              "<ID>1</ID><DATE>2026-12-13 10:00:00</DATE>\r\n");
    EXPECT_EQ(forum.BookmarkChanges().size(), 2u);
}

TEST_F(PostScriptsTest, RefusedBookmarkPostsChangeNothing)
{
    // Bookmark refusals carry no code number, unlike post_message.pl's.
    const QByteArray badPassword = "ERROR " + W(QStringLiteral("Неверное имя пользователя или пароль")) + "\r\n";
    const QByteArray badRequest = "ERROR " + W(QStringLiteral("Неверный запрос")) + "\r\n";
    // The refused cases: an unknown user, neither ID nor THEME, a negative ID, and DEL without ID.
    EXPECT_EQ(PostBody(PostBookmarkPath, "USER=x&PASSWORD=y&THEME=1&DESCR=a"), badPassword);
    EXPECT_EQ(PostBody(PostBookmarkPath, MemberForm() + "&DESCR=a"), badRequest);
    EXPECT_EQ(PostBody(PostBookmarkPath, MemberForm() + "&ID=-2&THEME=1&DESCR=a"), badRequest);
    EXPECT_EQ(PostBody(PostBookmarkPath, MemberForm() + "&DEL"), badRequest);
    EXPECT_TRUE(forum.Bookmarks().empty());
}

TEST_F(PostScriptsTest, DownloadsCarryBookmarkNewsSinceWhatTheClientKnows)
{
    ForumBookmark a;
    a.themeId = theme;
    a.description = QStringLiteral("a");
    ForumBookmark b;
    b.messageId = theme;
    b.description = QStringLiteral("b");
    b.group = QStringLiteral("g");
    // These three bookmarks get ids 1, 2 and 3, which the expected strings below spell out.
    const int first = forum.AddBookmark(a);
    const int second = forum.AddBookmark(b);
    const int third = forum.AddBookmark(a);
    b.id = second;
    b.description = QStringLiteral("b2");
    const int changed = forum.UpdateBookmark(b);
    const int deleted = forum.DeleteBookmark(first);

    // Each BM block becomes "ID:CT:CID:DESCR". ID=99 only narrows the message part of the reply.
    auto blocks = [&](int bmid, int bmcid) {
        QByteArrayList result;
        const QByteArray body = GetBody("/cgi-bin/board/client/get_messages.pl?ID=99" + MemberQuery(0, bmid, bmcid));
        for (const QByteArray& block : Values(body, "BM"))
            result << Values(block, "ID").value(0) + ':' + Values(block, "CT").value(0) + ':'
                    + Values(block, "CID").value(0) + ':' + Values(block, "DESCR").value(0);
        return result;
    };
    const QByteArray c = QByteArray::number(changed);
    const QByteArray d = QByteArray::number(deleted);
    // A client that knows nothing: every live bookmark, the changed one with its change.
    EXPECT_EQ(blocks(0, 0), (QByteArrayList{"1:D:" + d + ":a", "2:U:" + c + ":b2", "3:::a"}));
    // A client holding all three and the first change: only the deletion.
    EXPECT_EQ(blocks(third, changed), (QByteArrayList{"1:D:" + d + ":a"}));
    // Up to date: nothing.
    EXPECT_TRUE(blocks(third, deleted).isEmpty());
}

TEST_F(PostScriptsTest, ReadMarkIsStoredAndSentBack)
{
    // readmark.pl echoes the stored mark, and get_messages.pl then reports it as MARK.
    EXPECT_EQ(PostBody(ReadMarkPath, MemberForm() + "&ID=500"), "<MARK>500</MARK>\r\n");
    EXPECT_EQ(forum.ReadMark(), 500);
    const QByteArray body = GetBody("/cgi-bin/board/client/get_messages.pl?ID=0" + MemberQuery());
    EXPECT_EQ(Values(body, "MARK"), QByteArrayList{"500"});

    // A bad password gives code 3 and a non-numeric ID code 4. Neither changes the stored mark.
    EXPECT_TRUE(PostBody(ReadMarkPath, "USER=x&PASSWORD=y&ID=900").startsWith("ERROR 3 "));
    EXPECT_TRUE(PostBody(ReadMarkPath, MemberForm() + "&ID=9x").startsWith("ERROR 4 "));
    EXPECT_EQ(forum.ReadMark(), 500);
}

TEST_F(PostScriptsTest, VersionIsConfigurable)
{
    // The version defaults to 2.31, and the number after '?' does not affect the reply.
    EXPECT_EQ(GetBody("/cgi-bin/board/client/version.pl?39214567890"), "<VERSION>2.31</VERSION>\r\n");
    forum.SetVersion(QStringLiteral("2.4"));
    EXPECT_EQ(GetBody("/cgi-bin/board/client/version.pl?39214567891"), "<VERSION>2.4</VERSION>\r\n");
}

TEST_F(PostScriptsTest, NewsFeedListsItsItems)
{
    forum.SetNews({{QStringLiteral("Новая модель"), QStringLiteral("Строка 1&lt;BR&gt;Строка 2"),
                    QStringLiteral("Sun, 13 Dec 2026 09:00:00 +0300")},
                   {QStringLiteral("Цены"), QStringLiteral("Бензин"), QStringLiteral("Sat, 12 Dec 2026 18:30:00 +0300")}});
    const HttpReply reply = Get(port, "/cgi-bin/news/newsrss.pl");
    EXPECT_EQ(reply.status, 200);
    // The feed declares windows-1251. Descriptions go out as set, entity text included.
    EXPECT_TRUE(reply.Header("Content-Type").contains("windows-1251"));
    const QByteArrayList items = Values(reply.body, "item");
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(Values(items[0], "title"), QByteArrayList{W(QStringLiteral("Новая модель"))});
    EXPECT_EQ(Values(items[0], "description"), QByteArrayList{W(QStringLiteral("Строка 1&lt;BR&gt;Строка 2"))});
    EXPECT_EQ(Values(items[1], "pubDate"), QByteArrayList{"Sat, 12 Dec 2026 18:30:00 +0300"});
}

TEST_F(PostScriptsTest, ServesPicturesForGetAndHead)
{
    // The length of 14 is explicit because the GIF bytes contain NULs.
    const QByteArray gif("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14);
    forum.AddFile("/pics/dot.gif", {"image/gif", gif});
    const HttpReply got = Get(port, "/pics/dot.gif");
    EXPECT_EQ(got.body, gif);
    EXPECT_EQ(got.Header("Content-Type"), "image/gif");
    const HttpReply head = Head(port, "/pics/dot.gif");
    // HEAD reports the file's real length and sends no body. An unknown picture gives 404.
    EXPECT_EQ(head.Header("Content-Length"), QByteArray::number(gif.size()));
    EXPECT_TRUE(head.body.isEmpty());
    EXPECT_EQ(Get(port, "/pics/none.gif").status, 404);
}

TEST_F(PostScriptsTest, ConcurrentPostsGetDistinctNumbers)
{
    // 8 clients each post 15 replies at the same time, 120 posts in all.
    constexpr int Clients = 8;
    constexpr int PostsEach = 15;
    std::vector<std::thread> clients;
    std::vector<QByteArrayList> answers(Clients);
    for (int c = 0; c < Clients; ++c) {
        // Each thread appends only to its own answers[c], so no two threads touch the same list.
        clients.emplace_back([this, c, &answers] {
            for (int i = 0; i < PostsEach; ++i)
                answers[c] << Values(PostBody(PostMessagePath, MemberForm() + "&REPLYTO_ID=1&SUBJ=a"), "ID").value(0);
        });
    }
    for (std::thread& client : clients)
        client.join();
    // The set removes duplicates, so repeated numbers would shrink it below 120. A refused or
    // broken reply would add an empty id, which the next check catches.
    std::set<QByteArray> ids;
    for (const QByteArrayList& list : answers)
        ids.insert(list.begin(), list.end());
    EXPECT_EQ(ids.size(), static_cast<size_t>(Clients * PostsEach));
    EXPECT_EQ(ids.count(QByteArray()), 0u);
    // 121 messages: the fixture's theme plus every post. Each post is recorded exactly once.
    EXPECT_EQ(forum.Messages().size(), static_cast<size_t>(Clients * PostsEach + 1));
    EXPECT_EQ(emulator.Requests().size(), static_cast<size_t>(Clients * PostsEach));
}

} // namespace
} // namespace brevanto::emulator::test
