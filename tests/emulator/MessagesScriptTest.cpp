// get_messages.pl and get_last_change.pl at the HTTP level.
#include "ForumFixture.h"

namespace brevanto::emulator::test {
namespace {

// Adds three messages on top of the base fixture. The tests write their ids as the literals 1, 2
// and 3, so they rely on the forum numbering messages from 1 in the order they are added.
class MessagesScriptTest : public ForumFixture {
protected:
    void SetUp() override
    {
        ForumFixture::SetUp();
        // The subject and text hold '/', '<', '>' and a CRLF, which gives the escaping test
        // something to escape.
        theme = forum.AddTheme(QStringLiteral("Петя"), QStringLiteral("a/b<c>"),
                               QStringLiteral("<B>жирно</B>\r\n>цитата"),
                               QDateTime(QDate(2026, 12, 10), QTime(9, 7, 30)));
        // The reply to the first theme is dated one second before midnight of 12 December. This
        // lets the DATE selectors for the 12th and the 13th tell it apart from the second theme.
        answer = forum.AddReply(theme, QStringLiteral("Коля"), QStringLiteral("Re: a"),
                                QStringLiteral("да"), QDateTime(QDate(2026, 12, 12), QTime(23, 59, 59)));
        // A second theme by the fixture's own member, with an empty text, dated exactly at
        // midnight of 13 December.
        other = forum.AddTheme(QStringLiteral("Вася"), QStringLiteral("Вторая"), QString(),
                               QDateTime(QDate(2026, 12, 13), QTime(0, 0, 0)));
    }

    // Returns the body of a GET to get_messages.pl, with the query appended after '?'.
    QByteArray Messages(const QByteArray& query) const
    {
        return GetBody("/cgi-bin/board/client/get_messages.pl?" + query);
    }

    // Message ids filled in by SetUp: theme is 1, answer is 2 and other is 3.
    int theme = 0;
    int answer = 0;
    int other = 0;
};

// With full member credentials, the reply holds every element in a fixed order: LEN, QNT, MARK,
// CMSG, MSG blocks, USERS, BDAYS, BM.
TEST_F(MessagesScriptTest, MemberReplyHasEveryPartInOrder)
{
    forum.SetReadMark(2);
    forum.SetMembersPresent({QStringLiteral("Петя"), QStringLiteral("Коля")});
    forum.SetBirthdays({QStringLiteral("Маша"), QStringLiteral("Ира")});
    // EditMessage returns the id of the change record it makes, which later shows as the CMSG
    // block with MID 2 and TYPE U.
    const int change = forum.EditMessage(answer, QStringLiteral("Re: a"), QStringLiteral("нет"));
    ForumBookmark mark;
    mark.themeId = theme;
    mark.description = QStringLiteral("про <шины>");
    mark.group = QStringLiteral("Авто/Шины");
    mark.date = Now;
    const int bookmark = forum.AddBookmark(mark);

    // ID=1 asks for messages with an id above 1, so messages 2 and 3 come and QNT is 2.
    // MemberQuery() with zeros asks for every change and every bookmark.
    const QByteArray body = Messages("ID=1" + MemberQuery());
    // In the expected body, '/' is doubled and '<' and '>' get a '/' before them. USERS is the
    // present list with the requesting member appended. A bookmark on a theme has an empty MID,
    // and it has empty CT and CID because no bookmark change concerns it.
    const QByteArray expectedRest =
        "<QNT>2</QNT>\r\n<MARK>2</MARK>\r\n"
        "<CMSG><ID>" + QByteArray::number(change) + "</ID><MID>2</MID><TYPE>U</TYPE></CMSG>\r\n"
        "<MSG><ID>2</ID><PID>1</PID><TID>1</TID><AUTH>" + W(QStringLiteral("Коля")) + "</AUTH>"
        "<DATE>2026-12-12 23:59:59</DATE><SUBJ>Re: a</SUBJ><TEXT>" + W(QStringLiteral("нет"))
        + "</TEXT></MSG>\r\n"
        "<MSG><ID>3</ID><PID>0</PID><TID>3</TID><AUTH>" + W(QStringLiteral("Вася")) + "</AUTH>"
        "<DATE>2026-12-13 00:00:00</DATE><SUBJ>" + W(QStringLiteral("Вторая")) + "</SUBJ><TEXT></TEXT></MSG>\r\n"
        "<USERS>" + W(QStringLiteral("Петя,Коля,Вася")) + "</USERS>\r\n"
        "<BDAYS>" + W(QStringLiteral("Маша,Ира")) + "</BDAYS>\r\n"
        "<BM><ID>" + QByteArray::number(bookmark) + "</ID><MID></MID><TID>1</TID>"
        "<DATE>2026-12-13 10:00:00</DATE><DESCR>" + W(QStringLiteral("про /<шины/>")) + "</DESCR>"
        "<GROUP>" + W(QStringLiteral("Авто//Шины")) + "</GROUP><CT></CT><CID></CID></BM>\r\n";
    // LEN counts the whole body, its own element included, so it is built from the received size
    // rather than from expectedRest.
    const QByteArray lenElement = "<LEN>" + QByteArray::number(body.size()) + "</LEN>\r\n";
    EXPECT_EQ(body, lenElement + expectedRest);
}

TEST_F(MessagesScriptTest, TextsAreEscapedAndDatesFormatted)
{
    // No credentials at all: only the THEME_ID selector, the client version and a trailing stamp.
    const QByteArray body = Messages("THEME_ID=1&CV=2%2E31&1");
    EXPECT_EQ(Values(body, "SUBJ").value(0), "a//b/<c/>");
    EXPECT_EQ(Values(body, "TEXT").value(0), W(QStringLiteral("/<B/>жирно/<//B/>\r\n/>цитата")));
    EXPECT_EQ(Values(body, "DATE").value(0), "2026-12-10 09:07:30");
}

TEST_F(MessagesScriptTest, SelectorsPickTheirMessages)
{
    // The third reply answers message 2, so it belongs to theme 1. Its date, 13 December 08:00,
    // falls inside the DATE=2026-12-13 case.
    const int third = forum.AddReply(answer, QStringLiteral("Петя"), QStringLiteral("Re: Re: a"),
                                     QStringLiteral("ну"), QDateTime(QDate(2026, 12, 13), QTime(8, 0)));
    struct Case {
        QByteArray query;
        QByteArrayList ids;
    };
    // Worked selections: ID=2 gives the ids above 2, which are message 3 and the third reply.
    // DATE=2026-12-12 drops the theme dated the 10th. DATE=2026-12-13 also drops the reply from
    // 23:59:59 on the 12th. THEME_ID=1 gives the theme and both of its replies. AUTO does not
    // change what is selected.
    const Case cases[] = {
        {"ID=0&CV=2%2E31&1", {"1", "2", "3", QByteArray::number(third)}},
        {"ID=2&AUTO&CV=2%2E31&1", {"3", QByteArray::number(third)}},
        {"ID=4&CV=2%2E31&1", {}},
        {"DATE=2026-12-12&CV=2%2E31&1", {"2", "3", QByteArray::number(third)}},
        {"DATE=2026-12-13&CV=2%2E31&1", {"3", QByteArray::number(third)}},
        {"DATE=2027-01-01&CV=2%2E31&1", {}},
        {"THEME_ID=1&CV=2%2E31&1", {"1", "2", QByteArray::number(third)}},
        {"THEME_ID=3&CV=2%2E31&1", {"3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        const QByteArray body = Messages(c.query);
        QByteArrayList ids;
        for (const QByteArray& block : Values(body, "MSG"))
            ids << Values(block, "ID").value(0);
        EXPECT_EQ(ids, c.ids);
        // QNT must equal the number of MSG blocks, and a good selector never yields an ERROR.
        EXPECT_EQ(Values(body, "QNT"), QByteArrayList{QByteArray::number(c.ids.size())});
        EXPECT_TRUE(Values(body, "ERROR").isEmpty());
    }
}

TEST_F(MessagesScriptTest, BadRequestsAndWrongPasswordAreRefusedWhole)
{
    struct Case {
        QByteArray query;
        QByteArray error;
    };
    const QByteArray badRequest = "4 " + W(QStringLiteral("Неверный запрос"));
    const QByteArray badPassword = "3 " + W(QStringLiteral("Неверное имя пользователя или пароль"));
    // The refused queries are: a non-numeric ID, the impossible date 31 February, a date without
    // zero padding, an empty THEME_ID, no selector at all, a wrong password (code 3), and a
    // non-numeric LCID (code 4).
    const Case cases[] = {
        {"ID=x&CV=2%2E31&1", badRequest},
        {"DATE=2026-02-31&CV=2%2E31&1", badRequest},
        {"DATE=2026-2-1&CV=2%2E31&1", badRequest},
        {"THEME_ID=&CV=2%2E31&1", badRequest},
        {"CV=2%2E31&1", badRequest},
        {"ID=0&USER=" + Enc(QStringLiteral("Вася")) + "&LCID=0&PASS=wrong&BMID=0&BMCID=0&CV=2%2E31&1",
         badPassword},
        {"ID=0&USER=" + Enc(QStringLiteral("Вася")) + "&LCID=z&CV=2%2E31&1", badRequest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        const QByteArray body = Messages(c.query);
        EXPECT_EQ(Values(body, "ERROR"), QByteArrayList{c.error});
        EXPECT_TRUE(Values(body, "MSG").isEmpty());
        // Even a refusal carries a LEN that matches the real body size.
        EXPECT_EQ(Values(body, "LEN"), QByteArrayList{QByteArray::number(body.size())});
    }
}

TEST_F(MessagesScriptTest, WhatComesDependsOnTheCredentialsSent)
{
    forum.SetReadMark(1);
    // Deleting the second theme makes a change record, which is the single CMSG expected below.
    forum.DeleteMessage(other);
    ForumBookmark mark;
    mark.messageId = answer;
    forum.AddBookmark(mark);

    // The reply depends on the credentials. Without any, there is no MARK, CMSG or BM. USER and
    // LCID without PASS give CMSG but still no MARK or BM. Only the full member query adds all
    // three.
    const QByteArray anonymous = Messages("ID=0&CV=2%2E31&1");
    EXPECT_TRUE(Values(anonymous, "MARK").isEmpty());
    EXPECT_TRUE(Values(anonymous, "CMSG").isEmpty());
    EXPECT_TRUE(Values(anonymous, "BM").isEmpty());

    const QByteArray loginOnly = Messages("ID=0&USER=" + Enc(QStringLiteral("Вася")) + "&LCID=0&CV=2%2E31&1");
    EXPECT_TRUE(Values(loginOnly, "MARK").isEmpty());
    EXPECT_EQ(Values(loginOnly, "CMSG").size(), 1);
    EXPECT_TRUE(Values(loginOnly, "BM").isEmpty());

    const QByteArray member = Messages("ID=0" + MemberQuery());
    EXPECT_EQ(Values(member, "MARK"), QByteArrayList{"1"});
    EXPECT_EQ(Values(member, "CMSG").size(), 1);
    EXPECT_EQ(Values(member, "BM").size(), 1);
}

TEST_F(MessagesScriptTest, AutomaticRefreshDoesNotMakeTheMemberPresent)
{
    // A plain member request appends the member to USERS. With AUTO the list stays as it was set.
    // With nobody present and no credentials, USERS is present but empty.
    forum.SetMembersPresent({QStringLiteral("Петя")});
    EXPECT_EQ(Values(Messages("ID=0" + MemberQuery()), "USERS"),
              QByteArrayList{W(QStringLiteral("Петя,Вася"))});
    EXPECT_EQ(Values(Messages("ID=0&AUTO" + MemberQuery()), "USERS"),
              QByteArrayList{W(QStringLiteral("Петя"))});
    forum.SetMembersPresent({});
    EXPECT_EQ(Values(Messages("ID=0&CV=2%2E31&1"), "USERS"), QByteArrayList{""});
}

TEST_F(MessagesScriptTest, ChangeRecordsFollowTheLastKnownChange)
{
    // Before any change the last change id is 0. After the changes it is the id of the newest
    // record, here the one from AddMessageChange.
    EXPECT_EQ(GetBody("/cgi-bin/board/client/get_last_change.pl"), "<ID>0</ID>\r\n");
    const int edited = forum.EditMessage(theme, QStringLiteral("новая"), QStringLiteral("текст"));
    const int deleted = forum.DeleteMessage(answer);
    const int odd = forum.AddMessageChange(theme, QStringLiteral("X"));
    EXPECT_EQ(GetBody("/cgi-bin/board/client/get_last_change.pl"),
              "<ID>" + QByteArray::number(odd) + "</ID>\r\n");

    // ID=99 is past every message, so only change records are compared. LCID 0 returns all three
    // in order. LCID set to the deletion leaves only the "X" record, and LCID set to that record
    // leaves none.
    const QByteArrayList all = Values(Messages("ID=99" + MemberQuery(0)), "CMSG");
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0], "<ID>" + QByteArray::number(edited) + "</ID><MID>1</MID><TYPE>U</TYPE>");
    EXPECT_EQ(all[1], "<ID>" + QByteArray::number(deleted) + "</ID><MID>2</MID><TYPE>D</TYPE>");
    EXPECT_EQ(all[2], "<ID>" + QByteArray::number(odd) + "</ID><MID>1</MID><TYPE>X</TYPE>");
    EXPECT_EQ(Values(Messages("ID=99" + MemberQuery(deleted)), "CMSG").size(), 1);
    EXPECT_TRUE(Values(Messages("ID=99" + MemberQuery(odd)), "CMSG").isEmpty());
}

TEST_F(MessagesScriptTest, SingleMessageIsFetchedAgain)
{
    forum.EditMessage(theme, QStringLiteral("новая"), QStringLiteral("текст"));
    // A MSG_ID request answers one bare MSG block with the current subject and text and the
    // original date, without LEN. PASS is sent empty here.
    const QByteArray again = GetBody("/cgi-bin/board/client/get_messages.pl?MSG_ID=1&USER="
                                     + Enc(QStringLiteral("Вася")) + "&PASS=");
    EXPECT_EQ(again, "<MSG><ID>1</ID><PID>0</PID><TID>1</TID><AUTH>" + W(QStringLiteral("Петя"))
                         + "</AUTH><DATE>2026-12-10 09:07:30</DATE><SUBJ>" + W(QStringLiteral("новая"))
                         + "</SUBJ><TEXT>" + W(QStringLiteral("текст")) + "</TEXT></MSG>\r\n");
    forum.DeleteMessage(answer);
    // Asking again for a deleted message yields exactly one ERROR and no MSG.
    const QByteArray gone = GetBody("/cgi-bin/board/client/get_messages.pl?MSG_ID=2&USER=&PASS=");
    EXPECT_TRUE(Values(gone, "MSG").isEmpty());
    EXPECT_EQ(Values(gone, "ERROR").size(), 1);
}

TEST_F(MessagesScriptTest, HugeFaultKeepsLenTrue)
{
    // The Huge fault pads get_messages.pl's reply to 300000 bytes. LEN reports the padded size,
    // and the three messages still parse.
    Fault huge;
    huge.kind = FaultKind::Huge;
    huge.size = 300000;
    emulator.InjectFault("/cgi-bin/board/client/get_messages.pl", huge);
    const QByteArray body = Messages("ID=0&CV=2%2E31&1");
    EXPECT_EQ(body.size(), 300000);
    EXPECT_EQ(Values(body, "LEN"), QByteArrayList{"300000"});
    EXPECT_EQ(Values(body, "MSG").size(), 3);
}

} // namespace
} // namespace brevanto::emulator::test
