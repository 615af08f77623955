// The request builders and readers against the forum emulator, through the real transport.
#include "inet_Fixture.h"

#include "Forum.h"
#include "core/app/AppInfo.h"
#include "core/net/ReplyReader.h"
#include "core/net/RequestStamp.h"
#include "core/net/Requests.h"
#include "core/net/ServerAnswers.h"

namespace brevanto::test {
namespace {

// Fixture that runs each test against the forum emulator through the real transport. The emulator
// is told to accept the fixture's login and password. Both hold characters that form encoding must
// treat specially: non-ASCII letters, a blank, '&' and '='.
class ProtocolEmulatorTest : public InetFixture {
protected:
    // The base fixture's SetUp runs first, before the emulator is given the credentials that every
    // request in these tests carries.
    void SetUp() override
    {
        InetFixture::SetUp();
        emulator.SetCredentials(login, password);
    }

    // Gives direct access to the emulated forum, so tests can seed and inspect server state
    // without going through the protocol.
    [[nodiscard]] emulator::Forum& Forum() { return emulator.GetForum(); }

    // Only login and password are set; the change and bookmark counters keep their defaults, which
    // the requests test shows being sent as 0 once a login is present.
    [[nodiscard]] DownloadIdentity Identity() const
    {
        DownloadIdentity identity;
        identity.Login = login;
        identity.Password = password;
        return identity;
    }

    // Non-ASCII letters and a blank, so the download query must encode the login in the server's
    // code page.
    const QString login = QStringLiteral("Пётр Ёжиков");
    // '&' and '=' would split or end a form item if sent raw, and the blank must become '+'.
    const QString password = QStringLiteral("п&ss w=1");
};

// Seeds a theme, a reply, a deleted reply, an edit, a read mark, presence, birthdays and a
// bookmark. It then downloads everything from id 0 and checks each section of the real reply in
// turn: quantity, mark, change records, messages, users, birthdays, bookmarks.
TEST_F(ProtocolEmulatorTest, DownloadReadsEverythingTheForumSends)
{
    // '<', '>' and '/' are escaped by the server, so this subject only matches if the reader
    // undoes that escaping.
    const QString subject = QStringLiteral("Зима <шины/колёса> //");
    // Markup-like tags, a quote line, CR LF and a URL must all come back unchanged in the message
    // text.
    const QString text = QStringLiteral("[b]Вопрос[/b]\r\n> цитата\r\nhttp://x.ru/a.jpg <i>");
    // A date with nonzero seconds, checked below field by field, shows the time survives the round
    // trip.
    const int theme = Forum().AddTheme(QStringLiteral("Вася"), subject, text, QDateTime(QDate(2011, 5, 5), QTime(9, 7, 30)));
    const int answer = Forum().AddReply(theme, QStringLiteral("Коля"), QStringLiteral("Re: ") + subject, QString());
    // Added only to be deleted, so the reply carries a deletion change for a message that is no
    // longer sent.
    const int gone = Forum().AddReply(theme, QStringLiteral("Коля"), QStringLiteral("x"), QStringLiteral("y"));
    // The returned change id is made before the edit's, so the deletion is the first change record
    // read below.
    const int deleted = Forum().DeleteMessage(gone);
    // The edit changes the subject, so the second message must show "Re: правка" and not the
    // subject it was created with.
    const int edited = Forum().EditMessage(answer, QStringLiteral("Re: правка"), QStringLiteral("новый текст"));
    Forum().SetReadMark(theme);
    Forum().SetMembersPresent({QStringLiteral("Вася"), QStringLiteral("Коля")});
    Forum().SetBirthdays({QStringLiteral("Коля")});
    emulator::ForumBookmark bookmark;
    bookmark.themeId = theme;
    // A closing tag inside the description checks that escaped text in a bookmark block reads back
    // as written.
    bookmark.description = QStringLiteral("важно </b>");
    bookmark.group = QStringLiteral("Авто");
    const int bookmarkId = Forum().AddBookmark(bookmark);

    // The request is built exactly as the client builds it, with the fixture's identity and the
    // real client version.
    const QByteArray request = MessagesRequest(MessagesSelectorFromId(0, false), Identity(), ClientVersion(), RequestStamp());
    const QByteArray reply = inet.InetGet(settings.Host, request);
    // An empty reply would make every later read trivially empty, so the test stops here.
    ASSERT_FALSE(reply.isEmpty());
    // No error element is expected; the whole reply is printed to make a failure readable.
    EXPECT_EQ(ReadReplyError(reply), std::nullopt) << reply.toStdString();
    // The transport may percent-encode what it sends; decoded, the request is the one built.
    EXPECT_EQ(QByteArray::fromPercentEncoding("/cgi-bin/board/client/get_messages.pl?" + emulator.Requests().back().query)
                  .toStdString(),
              QByteArray::fromPercentEncoding(request).toStdString());

    ReplyReader reader(reply);
    // Two messages remain after the deletion, the theme and the edited answer.
    EXPECT_EQ(reader.ReadQuantity(), 2);
    // The read mark set on the theme above comes back as the mark.
    EXPECT_EQ(reader.ReadMark(), theme);
    const auto first = reader.NextChange();
    ASSERT_TRUE(first);
    // Changes come in the order they were made: the deletion first, then the edit.
    EXPECT_EQ(first->ChangeId, deleted);
    EXPECT_EQ(first->Type, RChangeRecord::Kind::Deleted);
    EXPECT_EQ(first->MessageId, gone);
    const auto second = reader.NextChange();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->ChangeId, edited);
    EXPECT_EQ(second->Type, RChangeRecord::Kind::Updated);
    EXPECT_EQ(second->MessageId, answer);
    // Exactly two change records; a third call finds none.
    EXPECT_FALSE(reader.NextChange());

    const RMessageRead root = reader.NextMessage();
    ASSERT_EQ(root.Result, RMessageRead::Kind::Message) << root.Error.toStdString();
    EXPECT_EQ(root.Record.Id, theme);
    // A theme is its own theme and has parent 0.
    EXPECT_EQ(root.Record.ParentId, 0);
    EXPECT_EQ(root.Record.ThemeId, theme);
    EXPECT_EQ(root.Record.Author, QStringLiteral("Вася"));
    EXPECT_EQ(root.Record.Date.date(), QDate(2011, 5, 5));
    EXPECT_EQ(root.Record.Date.time(), QTime(9, 7, 30));
    EXPECT_EQ(root.Record.Subj, subject);
    EXPECT_EQ(root.Record.Text, text);
    // The deleted reply is not sent, so the second message is the edited answer.
    const RMessageRead reply2 = reader.NextMessage();
    ASSERT_EQ(reply2.Result, RMessageRead::Kind::Message) << reply2.Error.toStdString();
    EXPECT_EQ(reply2.Record.Id, answer);
    EXPECT_EQ(reply2.Record.ParentId, theme);
    EXPECT_EQ(reply2.Record.Subj, QStringLiteral("Re: правка"));
    // After both messages the reader reports the end rather than another record.
    EXPECT_EQ(reader.NextMessage().Result, RMessageRead::Kind::End);

    // The emulator lists the present members and then the requesting user's login.
    EXPECT_EQ(reader.ReadUsers(), QStringLiteral("Вася,Коля,") + login);
    EXPECT_EQ(reader.ReadBirthdays(), QStringLiteral("Коля"));
    const auto news = reader.NextBookmark();
    ASSERT_TRUE(news);
    EXPECT_EQ(news->Id, bookmarkId);
    EXPECT_EQ(news->ThemeId, theme);
    // The bookmark was made on a theme, so it has no message id.
    EXPECT_EQ(news->MessageId, std::nullopt);
    EXPECT_EQ(news->Descr, QStringLiteral("важно </b>"));
    EXPECT_EQ(news->Group, QStringLiteral("Авто"));
    // A bookmark with no later change reads as new.
    EXPECT_EQ(news->Change, RBookmarkNews::Kind::New);
    EXPECT_FALSE(reader.NextBookmark());
    EXPECT_TRUE(Texts().empty());
}

// After an edit, a refetch of the theme returns the edited subject and text. The last-change query
// returns that edit's change id, and the version query returns the version set on the forum.
TEST_F(ProtocolEmulatorTest, RefetchLastChangeAndVersion)
{
    const int theme = Forum().AddTheme(QStringLiteral("Вася"), QStringLiteral("Тема"), QStringLiteral("текст"));
    const int change = Forum().EditMessage(theme, QStringLiteral("Тема/2"), QStringLiteral("правка"));
    Forum().SetVersion(QStringLiteral("2.31"));

    // The refetch request takes login and password as plain arguments rather than a download
    // identity.
    ReplyReader one(inet.InetGet(settings.Host, RefetchMessageRequest(theme, login, password)));
    const RMessageRead read = one.NextMessage();
    ASSERT_EQ(read.Result, RMessageRead::Kind::Message);
    EXPECT_EQ(read.Record.Subj, QStringLiteral("Тема/2"));
    EXPECT_EQ(read.Record.Text, QStringLiteral("правка"));

    // The edit is the only change made, so its id is the last change.
    EXPECT_EQ(ReadLastChange(inet.InetGet(settings.Host, LastChangeRequest())), change);
    EXPECT_EQ(ReadVersion(inet.InetGet(settings.Host, VersionRequest(RequestStamp()))), QStringLiteral("2.31"));
}

// Walks the posting requests through the emulator. A reply is accepted and stored under its theme,
// then refused once the theme is closed. A bookmark is added, then a delete with a wrong password
// is refused, and finally the read mark is set to the posted message.
TEST_F(ProtocolEmulatorTest, PostsAndTheirAnswers)
{
    const int theme = Forum().AddTheme(QStringLiteral("Вася"), QStringLiteral("Тема"), QStringLiteral("текст"));
    // Fields in order: login, password, parent id, subject, text. The comma, '/' and '<' must all
    // survive form encoding.
    const MessagePost post{login, password, theme, QStringLiteral("Re: Тема, вопрос"), QStringLiteral("да/нет <b>")};

    // Posts go to a fixed path with the form body, not in a query string like downloads.
    const RMessagePostAnswer accepted = ReadMessagePostAnswer(inet.InetPost(PostMessagePath(), PostMessageBody(post, RequestStamp())));
    ASSERT_EQ(accepted.Result, RMessagePostAnswer::Kind::Accepted);
    const auto stored = Forum().Message(accepted.Id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->subject, post.Subj);
    EXPECT_EQ(stored->text, post.Text);
    EXPECT_EQ(stored->parentId, theme);
    // The answer's date must match the date the forum stored, field by field.
    EXPECT_EQ(accepted.Date.date(), stored->date.date());
    EXPECT_EQ(accepted.Date.time(), stored->date.time());

    // The same post sent again after closing is refused with the emulator's code and text.
    Forum().CloseTheme(theme);
    const RMessagePostAnswer closed = ReadMessagePostAnswer(inet.InetPost(PostMessagePath(), PostMessageBody(post, RequestStamp())));
    EXPECT_EQ(closed.Result, RMessagePostAnswer::Kind::Refused);
    EXPECT_EQ(closed.ErrorCode, 7);
    EXPECT_EQ(closed.ErrorText, QStringLiteral("Тема закрыта"));

    // A new bookmark carries the temporary id -2. The requests test shows 'N' bodies send no ID
    // item, so only the theme, description and group reach the server.
    const BookmarkPost bookmark{QChar(u'N'), -2, theme, std::nullopt, QStringLiteral("моя закладка"), QStringLiteral("Авто")};
    const RBookmarkPostAnswer added =
        ReadBookmarkPostAnswer(inet.InetPost(PostBookmarkPath(), PostBookmarkBody(login, password, bookmark, RequestStamp())));
    ASSERT_EQ(added.Result, RBookmarkPostAnswer::Kind::Accepted);
    const auto onServer = Forum().Bookmark(added.Id);
    ASSERT_TRUE(onServer);
    EXPECT_EQ(onServer->description, bookmark.Descr);
    EXPECT_EQ(onServer->group, bookmark.Group);
    EXPECT_EQ(onServer->themeId, theme);

    // A delete names the bookmark just added but goes with a wrong password, so the server must
    // refuse it.
    const BookmarkPost wrongUser{QChar(u'D'), added.Id, std::nullopt, std::nullopt, QString(), std::nullopt};
    const RBookmarkPostAnswer refused = ReadBookmarkPostAnswer(
        inet.InetPost(PostBookmarkPath(), PostBookmarkBody(login, QStringLiteral("wrong"), wrongUser, RequestStamp())));
    EXPECT_EQ(refused.Result, RBookmarkPostAnswer::Kind::Refused);
    // The refusal carries some error text; its wording is not checked.
    EXPECT_FALSE(refused.ErrorText.isEmpty());

    (void)inet.InetPost(ReadMarkPath(), ReadMarkBody(login, password, accepted.Id, RequestStamp()));
    // The read mark body moves the forum's mark to the message accepted above.
    EXPECT_EQ(Forum().ReadMark(), accepted.Id);
    EXPECT_TRUE(Texts().empty());
}

} // namespace
} // namespace brevanto::test
