/*
 * Checks the exact bytes of each request the client builds. This covers the selectors, the
 * download query whose items depend on whether login and password are set, the fixed paths, the
 * post, bookmark and read-mark bodies, and the form encoding byte by byte. It then decodes form
 * items back to show that every code-page character reaches the server as its own byte. Last, it
 * checks that texts outside the code page throw EncodingError while the request is built, before
 * anything is sent.
 */
#include "core/app/AppInfo.h"
#include "core/errors/EncodingError.h"
#include "core/net/Requests.h"
#include "core/net/ServerText.h"

#include <gtest/gtest.h>

#include <functional>

namespace brevanto {
namespace {

// The stamp goes last in each query and body, verbatim and without a name.
const QByteArray kStamp = "35312345678";

TEST(ProtocolRequests, Selectors)
{
    EXPECT_EQ(MessagesSelectorFromId(123456, false), "ID=123456");
    // The AUTO flag is appended as a bare item with no value.
    EXPECT_EQ(MessagesSelectorFromId(123456, true), "ID=123456&AUTO");
    EXPECT_EQ(MessagesSelectorFromDate(QDate(2011, 5, 5)), "DATE=2011-05-05");
    EXPECT_EQ(MessagesSelectorFromDate(QDate(2024, 12, 31)), "DATE=2024-12-31");
    // The year is not padded to four digits; month and day are padded to two.
    EXPECT_EQ(MessagesSelectorFromDate(QDate(987, 1, 2)), "DATE=987-01-02");
    EXPECT_EQ(MessagesSelectorForTheme(777), "THEME_ID=777");
}

// Login decides what is sent. With no login, neither USER, PASS nor any counter appears, even with
// a password. A login without a password adds only USER and LCID. With both, PASS, BMID and BMCID
// follow.
TEST(ProtocolRequests, MessagesDownloadByIdentity)
{
    const struct {
        const char* login;
        const char* password;
        const char* expected;
    } cases[] = {
        {"", "", "/cgi-bin/board/client/get_messages.pl?ID=500&CV=2%2E31&35312345678"},
        {"", "secret", "/cgi-bin/board/client/get_messages.pl?ID=500&CV=2%2E31&35312345678"},
        {"ivan", "", "/cgi-bin/board/client/get_messages.pl?ID=500&USER=ivan&LCID=17&CV=2%2E31&35312345678"},
        {"ivan", "p&ss w",
         "/cgi-bin/board/client/get_messages.pl?ID=500&USER=ivan&LCID=17&PASS=p%26ss+w&BMID=42&BMCID=9"
         "&CV=2%2E31&35312345678"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.login) + "/" + c.password);
        DownloadIdentity identity;
        identity.Login = QString::fromLatin1(c.login);
        identity.Password = QString::fromLatin1(c.password);
        // These values appear as LCID=17, BMID=42 and BMCID=9 in the expected queries.
        identity.LastChangedMsgId = 17;
        identity.MaxBookmarkId = 42;
        identity.LastChangedBookmarkId = 9;
        EXPECT_EQ(MessagesRequest(MessagesSelectorFromId(500, false), identity, ClientVersion(), kStamp),
                  QByteArray(c.expected));
    }
}

TEST(ProtocolRequests, MessagesDownloadOtherSelectorsAndCyrillicLogin)
{
    DownloadIdentity identity;
    identity.Login = QStringLiteral("Пётр Ёж");
    identity.Password = QStringLiteral("x");
    // Cyrillic login bytes from 192 to 255 are sent raw, other bytes as %XX, and the blank as '+'.
    EXPECT_EQ(MessagesRequest(MessagesSelectorFromId(9, true), identity, ClientVersion(), kStamp),
              "/cgi-bin/board/client/get_messages.pl?ID=9&AUTO&USER=\xCF%B8\xF2\xF0+%A8\xE6&LCID=0&PASS=x&BMID=0"
              "&BMCID=0&CV=2%2E31&35312345678");
    // A date or theme selector with an empty identity sends only the selector, the client version
    // and the stamp.
    EXPECT_EQ(MessagesRequest(MessagesSelectorFromDate(QDate(2011, 5, 5)), DownloadIdentity(), ClientVersion(), kStamp),
              "/cgi-bin/board/client/get_messages.pl?DATE=2011-05-05&CV=2%2E31&35312345678");
    EXPECT_EQ(MessagesRequest(MessagesSelectorForTheme(31), DownloadIdentity(), ClientVersion(), kStamp),
              "/cgi-bin/board/client/get_messages.pl?THEME_ID=31&CV=2%2E31&35312345678");
}

TEST(ProtocolRequests, FixedPaths)
{
    // A refetch always sends USER and PASS, even empty, and '=' in the password becomes %3D.
    EXPECT_EQ(RefetchMessageRequest(1001, QStringLiteral("ivan"), QStringLiteral("a=b")),
              "/cgi-bin/board/client/get_messages.pl?MSG_ID=1001&USER=ivan&PASS=a%3Db");
    EXPECT_EQ(RefetchMessageRequest(1001, QString(), QString()),
              "/cgi-bin/board/client/get_messages.pl?MSG_ID=1001&USER=&PASS=");
    EXPECT_EQ(LastChangeRequest(), "/cgi-bin/board/client/get_last_change.pl");
    EXPECT_EQ(VersionRequest(kStamp), "/cgi-bin/board/client/version.pl?35312345678");
    EXPECT_EQ(NewsRequest(), "/cgi-bin/news/newsrss.pl");
    EXPECT_EQ(PostMessagePath(), "/cgi-bin/board/client/post_message.pl");
    EXPECT_EQ(PostBookmarkPath(), "/cgi-bin/board/client/post_bookmark.pl");
    EXPECT_EQ(ReadMarkPath(), "/cgi-bin/board/client/readmark.pl");
}

TEST(ProtocolRequests, PostMessageBodies)
{
    MessagePost reply{QStringLiteral("ivan"), QStringLiteral("pw"), 4711, QStringLiteral("Re: вопрос, ответ"),
                      QStringLiteral("[b]да[/b]\r\n100%")};
    // ':' and ',' are escaped, Cyrillic subject bytes are sent raw, CR LF becomes %0D%0A, and '%'
    // becomes %25.
    EXPECT_EQ(PostMessageBody(reply, kStamp),
              "USER=ivan&PASSWORD=pw&REPLYTO_ID=4711&SUBJ=Re%3A+\xE2\xEE\xEF\xF0\xEE\xF1%2C+\xEE\xF2\xE2\xE5\xF2"
              "&TEXT=%5Bb%5D\xE4\xE0%5B%2Fb%5D%0D%0A100%25&35312345678");

    MessagePost theme{QStringLiteral("ivan"), QString(), 0, QStringLiteral("Тема"), QString()};
    // An empty text leaves out the TEXT item entirely, while an empty password is still sent as
    // "PASSWORD=".
    EXPECT_EQ(PostMessageBody(theme, kStamp), "USER=ivan&PASSWORD=&REPLYTO_ID=0&SUBJ=\xD2\xE5\xEC\xE0&35312345678");

    // A parent that is itself still unsent has a temporary negative number.
    MessagePost toUnsent{QStringLiteral("ivan"), QStringLiteral("pw"), -3, QStringLiteral("s"), QStringLiteral("t")};
    // '-' is escaped, so the negative parent is sent as %2D3.
    EXPECT_EQ(PostMessageBody(toUnsent, kStamp), "USER=ivan&PASSWORD=pw&REPLYTO_ID=%2D3&SUBJ=s&TEXT=t&35312345678");
}

// What a bookmark body holds depends on the change type. 'N' sends no ID but sends THEME or MSG,
// whichever is set. 'U' sends ID and MSG. An absent group is left out, but an empty group is sent
// as "GROUP=". 'D' sends only ID and a bare DEL, ignoring theme, description and group.
TEST(ProtocolRequests, PostBookmarkBodies)
{
    const QString login = QStringLiteral("ivan");
    const QString password = QStringLiteral("pw");
    const struct {
        BookmarkPost post;
        const char* expected;
    } cases[] = {
        {{QChar(u'N'), -2, 31, std::nullopt, QStringLiteral("моё"), QStringLiteral("Авто")},
         "USER=ivan&PASSWORD=pw&THEME=31&DESCR=\xEC\xEE%B8&GROUP=\xC0\xE2\xF2\xEE&35312345678"},
        {{QChar(u'N'), -3, std::nullopt, 1001, QStringLiteral("a b"), std::nullopt},
         "USER=ivan&PASSWORD=pw&MSG=1001&DESCR=a+b&35312345678"},
        {{QChar(u'U'), 731, std::nullopt, 1001, QStringLiteral("x"), QString()},
         "USER=ivan&PASSWORD=pw&ID=731&MSG=1001&DESCR=x&GROUP=&35312345678"},
        {{QChar(u'D'), 731, 31, std::nullopt, QStringLiteral("x"), QStringLiteral("g")},
         "USER=ivan&PASSWORD=pw&ID=731&DEL&35312345678"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(PostBookmarkBody(login, password, c.post, kStamp), QByteArray(c.expected));
    }
}

TEST(ProtocolRequests, ReadMarkBodies)
{
    EXPECT_EQ(ReadMarkBody(QStringLiteral("ivan"), QStringLiteral("pw"), 98765, kStamp),
              "USER=ivan&PASSWORD=pw&ID=98765&35312345678");
    EXPECT_EQ(ReadMarkBody(QString(), QString(), 0, kStamp), "USER=&PASSWORD=&ID=0&35312345678");
}

// Each case sends a single byte as the whole subject of a post and checks its encoded form.
TEST(ProtocolRequests, FormEncodingByByte)
{
    // Through the subject of a post: blank as "+"; Latin letters, digits and the bytes 192..255
    // as they are; everything else as "%XX".
    const struct {
        unsigned char byte;
        const char* encoded;
    } cases[] = {
        {' ', "+"},    {'0', "0"},    {'9', "9"},    {'A', "A"},    {'Z', "Z"},    {'a', "a"},
        {'z', "z"},    {'.', "%2E"},  {'-', "%2D"},  {'_', "%5F"},  {'~', "%7E"},  {'*', "%2A"},
        {'/', "%2F"},  {'@', "%40"},  {'[', "%5B"},  {'`', "%60"},  {'{', "%7B"},  {0x01, "%01"},
        {0x7F, "%7F"}, {0x80, "%80"}, {0xA8, "%A8"}, {0xBF, "%BF"}, {0xC0, "\xC0"}, {0xFF, "\xFF"},
    };
    for (const auto& c : cases) {
        const QByteArray raw(1, static_cast<char>(c.byte));
        // The byte is decoded to a character first, so the builder must encode it back to that
        // same byte.
        const QByteArray body = PostMessageBody({QString(), QString(), 0, DecodeServerText(raw), QString()}, kStamp);
        EXPECT_EQ(body, "USER=&PASSWORD=&REPLYTO_ID=0&SUBJ=" + QByteArray(c.encoded) + "&35312345678") << int(c.byte);
    }
}

// The value of one item of a form body, "+" and "%XX" undone.
std::optional<QByteArray> FormItem(const QByteArray& body, const QByteArray& name)
{
    // Splitting at '&' relies on the builders sending any '&' inside a value as %26.
    for (const QByteArray& item : body.split('&')) {
        // The stamp item has no '=', so it never matches a name.
        if (!item.startsWith(name + '='))
            continue;
        const QByteArray value = item.mid(name.size() + 1);
        QByteArray raw;
        for (qsizetype i = 0; i < value.size(); ++i) {
            if (value[i] == '+') {
                raw += ' ';
            } else if (value[i] == '%' && i + 2 < value.size()) {
                bool ok = false;
                raw += static_cast<char>(value.mid(i + 1, 2).toInt(&ok, 16));
                // A pair that is not hexadecimal makes the item unreadable, and no value is
                // returned.
                if (!ok)
                    return std::nullopt;
                i += 2;
            } else {
                raw += value[i];
            }
        }
        return raw;
    }
    // The name does not occur in the body.
    return std::nullopt;
}

// Covers all 256 bytes of the code page. Each character, placed between 'a' and 'b', must decode
// from every text field of a post, a bookmark and a download query to exactly those three bytes.
TEST(ProtocolRequests, EveryCharacterOfTheCodePageReachesTheServerAsItsByte)
{
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const QByteArray byte(1, static_cast<char>(code));
        const QString ch = DecodeServerText(byte);
        const QString text = QStringLiteral("a") + ch + QStringLiteral("b");
        const QByteArray expected = "a" + byte + "b";

        // The text fills login, password, subject and text; the parent is 1.
        const QByteArray post = PostMessageBody({text, text, 1, text, text}, kStamp);
        for (const QByteArray name : {"USER", "PASSWORD", "SUBJ", "TEXT"})
            EXPECT_EQ(FormItem(post, name), std::optional<QByteArray>(expected)) << name.constData();

        const QByteArray bookmark
            = PostBookmarkBody(text, text, {QChar(u'N'), -1, 7, std::nullopt, text, text}, kStamp);
        for (const QByteArray name : {"USER", "PASSWORD", "DESCR", "GROUP"})
            EXPECT_EQ(FormItem(bookmark, name), std::optional<QByteArray>(expected)) << name.constData();

        DownloadIdentity identity;
        identity.Login = text;
        identity.Password = text;
        // The client version is set to the same text, so the CV item is checked as well.
        const QByteArray query = MessagesRequest(MessagesSelectorFromId(1, false), identity, text, kStamp);
        for (const QByteArray name : {"USER", "PASS", "CV"})
            EXPECT_EQ(FormItem(query, name), std::optional<QByteArray>(expected)) << name.constData();
    }
}

// Each text field is given characters outside the code page, and building the request must throw
// EncodingError. Password fields throw a fixed message that does not repeat the text; other fields
// throw the message made from the text itself.
TEST(ProtocolRequests, TextsOutsideTheCodePageAreRefusedBeforeAnyRequestIsMade)
{
    const QString bad = QStringLiteral("руль 中 😀");
    const QString ok = QStringLiteral("ok");
    // The refusal for a password does not quote the password.
    const QString secretRefusal = QStringLiteral("Пароль содержит символы, которых нет в кодировке Windows-1251");
    DownloadIdentity badLogin;
    badLogin.Login = bad;
    DownloadIdentity badPassword;
    badPassword.Login = ok;
    badPassword.Password = bad;
    const struct {
        const char* name;
        std::function<QByteArray()> build;
        bool secret;
    } cases[] = {
        {"post subject", [&] { return PostMessageBody({ok, ok, 1, bad, ok}, kStamp); }, false},
        {"post text", [&] { return PostMessageBody({ok, ok, 1, ok, bad}, kStamp); }, false},
        {"post author", [&] { return PostMessageBody({bad, ok, 1, ok, ok}, kStamp); }, false},
        {"post password", [&] { return PostMessageBody({ok, bad, 1, ok, ok}, kStamp); }, true},
        {"bookmark description",
         [&] { return PostBookmarkBody(ok, ok, {QChar(u'N'), -1, 7, std::nullopt, bad, std::nullopt}, kStamp); },
         false},
        {"bookmark group",
         [&] { return PostBookmarkBody(ok, ok, {QChar(u'N'), -1, 7, std::nullopt, ok, bad}, kStamp); }, false},
        {"bookmark password",
         [&] { return PostBookmarkBody(ok, bad, {QChar(u'N'), -1, 7, std::nullopt, ok, std::nullopt}, kStamp); },
         true},
        {"download login", [&] { return MessagesRequest("ID=1", badLogin, ok, kStamp); }, false},
        {"download password", [&] { return MessagesRequest("ID=1", badPassword, ok, kStamp); }, true},
        {"refetch password", [&] { return RefetchMessageRequest(1, ok, bad); }, true},
        {"read mark password", [&] { return ReadMarkBody(ok, bad, 1, kStamp); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)c.build();
            // Reaching this line means the builder returned bytes instead of throwing.
            ADD_FAILURE() << "a text outside the code page was encoded";
        } catch (const EncodingError& error) {
            // Only EncodingError is caught, so any other exception fails the test.
            EXPECT_EQ(error.Message(), c.secret ? secretRefusal : UnencodableMessage(bad));
        }
    }
}

} // namespace
} // namespace brevanto
