/*
 * Checks the text helpers used to build requests. UrlEncode and UrlEncodeSecret turn text into
 * Windows-1251 form bytes. UrlFileName takes the last path segment, and ParseInetServer splits a
 * host from an optional port. InetRequestUrl joins a server and a path into an encoded URL. Each
 * table pairs an input with its exact output, and refused input shows up as an empty optional or
 * an EncodingError.
 */
#include "core/errors/EncodingError.h"
#include "core/net/InetTarget.h"
#include "core/net/InetUrlText.h"

#include <gtest/gtest.h>

#include <QStringDecoder>

namespace brevanto::test {
namespace {

TEST(InetUrlTextTest, UrlEncodeKeepsLettersDigitsAndCyrillicBytes)
{
    // Letters and digits stay as they are, and Cyrillic letters appear as raw single bytes. A
    // space becomes '+'. Every other character becomes '%' plus its Windows-1251 byte in uppercase
    // hex, even marks such as "-_.~*", so "2.31" gives "2%2E31".
    const std::pair<QString, QByteArray> cases[] = {
        {QStringLiteral("2.31"), "2%2E31"},
        {QStringLiteral("a b"), "a+b"},
        {QStringLiteral("Ёж"), "%A8\xE6"},
        {QString(), ""},
        {QStringLiteral("Мир, труд"), "\xCC\xE8\xF0%2C+\xF2\xF0\xF3\xE4"},
        {QStringLiteral("AZaz09"), "AZaz09"},
        {QStringLiteral("a&b=c+d%e"), "a%26b%3Dc%2Bd%25e"},
        {QStringLiteral("-_.~*'()/?#"), "%2D%5F%2E%7E%2A%27%28%29%2F%3F%23"},
        {QStringLiteral("\r\n\t"), "%0D%0A%09"},
        {QStringLiteral("«№»"), "%AB%B9%BB"},
        {QStringLiteral("АЯая"), "\xC0\xDF\xE0\xFF"},
        {QStringLiteral("a€b"), "a%88b"},
    };
    for (const auto& [text, encoded] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(UrlEncode(text), encoded);
        // Both helpers give the same bytes for encodable text. They differ only in the error they
        // raise.
        EXPECT_EQ(UrlEncodeSecret(text), encoded);
    }
}

TEST(InetUrlTextTest, UrlEncodeRefusesWhatWindows1251CannotHold)
{
    const QString password = QStringLiteral("Пароль содержит символы, которых нет в кодировке Windows-1251");
    // Each text holds a character outside Windows-1251.
    for (const QString& text : {QStringLiteral("a中€b"), QStringLiteral("😀"), QStringLiteral("ĸ ")}) {
        SCOPED_TRACE(text.toStdString());
        try {
            (void)UrlEncode(text);
            ADD_FAILURE() << "encoded";
        } catch (const EncodingError& error) {
            // The ordinary refusal builds its message from the text itself.
            EXPECT_EQ(error.Message(), UnencodableMessage(text));
        }
        // A password's refusal names none of its characters.
        try {
            (void)UrlEncodeSecret(text);
            ADD_FAILURE() << "encoded";
        } catch (const EncodingError& error) {
            // The secret refusal always uses one fixed message.
            EXPECT_EQ(error.Message(), password);
        }
    }
}

TEST(InetUrlTextTest, UrlFileNameIsTheLastSegment)
{
    // The result is the text after the last '/', so a trailing slash gives an empty name, a name
    // without a slash is returned whole, and a query stays attached.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("/images/cars/x.jpg"), QStringLiteral("x.jpg")},
        {QStringLiteral("/images/cars/"), QString()},
        {QStringLiteral("x.jpg"), QStringLiteral("x.jpg")},
        {QStringLiteral("/x.jpg?a=1"), QStringLiteral("x.jpg?a=1")},
        {QStringLiteral("//"), QString()},
        {QString(), QString()},
        {QStringLiteral("/фото/машина.JPG"), QStringLiteral("машина.JPG")},
    };
    for (const auto& [path, name] : cases) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(UrlFileName(path), name);
    }
}

TEST(InetUrlTextTest, ServerNamesCarryAnOptionalPort)
{
    struct Case {
        QString host;
        bool valid;
        QString name;
        quint16 port;
    };
    // A missing port means 80, and brackets around an IPv6 name are removed. A port must be digits
    // only in 1 to 65535, with no sign or blank. More than one colon outside brackets, an empty
    // name, user info, a path, or text after ']' make the host invalid.
    const Case cases[] = {
        {QStringLiteral("forum.lunoskar.ru"), true, QStringLiteral("forum.lunoskar.ru"), 80},
        {QStringLiteral("127.0.0.1:8080"), true, QStringLiteral("127.0.0.1"), 8080},
        {QStringLiteral("[::1]:81"), true, QStringLiteral("::1"), 81},
        {QStringLiteral("[::1]"), true, QStringLiteral("::1"), 80},
        {QStringLiteral("host:65535"), true, QStringLiteral("host"), 65535},
        {QStringLiteral("host:65536"), false, {}, 0},
        {QStringLiteral("host:0"), false, {}, 0},
        {QStringLiteral("host:"), false, {}, 0},
        {QStringLiteral("host:+80"), false, {}, 0},
        {QStringLiteral("host: 80"), false, {}, 0},
        {QStringLiteral("a:1:2"), false, {}, 0},
        {QStringLiteral(":80"), false, {}, 0},
        {QString(), false, {}, 0},
        {QStringLiteral("user@host"), false, {}, 0},
        {QStringLiteral("host/path"), false, {}, 0},
        {QStringLiteral("[::1]x"), false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host.toStdString());
        const auto server = ParseInetServer(c.host);
        ASSERT_EQ(server.has_value(), c.valid);
        if (server) {
            EXPECT_EQ(server->name, c.name);
            EXPECT_EQ(server->port, c.port);
        }
    }
}

TEST(InetUrlTextTest, RequestUrlsKeepThePathAndQueryBytes)
{
    const InetServer server{QStringLiteral("127.0.0.1"), 8080};
    // Bytes of the path and query are kept, and valid escapes such as %2C stay. Bytes above 0x7F,
    // spaces, '#', and a '%' not followed by two hex digits are percent-encoded, so "%zz" becomes
    // "%25zz".
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"/a.pl?X=1&Y=a+b%2C", "http://127.0.0.1:8080/a.pl?X=1&Y=a+b%2C"},
        {"/a.pl?", "http://127.0.0.1:8080/a.pl?"},
        {"/a.pl", "http://127.0.0.1:8080/a.pl"},
        {"/\xC0\xFF.pl?T=\xE6", "http://127.0.0.1:8080/%C0%FF.pl?T=%E6"},
        {"/a b.pl?q=#x%", "http://127.0.0.1:8080/a%20b.pl?q=%23x%25"},
        {"/p?a=%zz", "http://127.0.0.1:8080/p?a=%25zz"},
    };
    for (const auto& [path, url] : cases) {
        SCOPED_TRACE(path.toStdString());
        const auto built = InetRequestUrl(server, path);
        ASSERT_TRUE(built.has_value());
        EXPECT_EQ(built->toEncoded(), url);
    }
    // The default port 80 is left out of the built URL.
    EXPECT_EQ(InetRequestUrl(InetServer{QStringLiteral("forum.example"), 80}, "/x")->toEncoded(),
              "http://forum.example/x");
    // A path without a leading slash, or an empty path, builds no URL.
    EXPECT_FALSE(InetRequestUrl(server, "a.pl").has_value());
    EXPECT_FALSE(InetRequestUrl(server, "").has_value());
}

} // namespace
} // namespace brevanto::test
