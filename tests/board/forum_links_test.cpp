/*
 * Tests three pure functions and one class. The functions recognise forum message and theme links,
 * build the addresses that are copied, and filter what may reach the browser; they are checked
 * against literal tables. ForumLinkOpener runs over a BoardDb holding two messages, a
 * ScriptedUiHost that records message views and boxes, a RecordingBrowser, and a callback that
 * collects requested themes. For each link the opener shows a stored message, requests a theme,
 * hands the address to the browser, or refuses the link with a box. LinkHint gives the hover text
 * for message links.
 */
#include "BoardFixture.h"
#include "RecordingBrowser.h"
#include "ScriptedUiHost.h"
#include "core/board/ForumLinkOpener.h"
#include "core/board/ForumLinks.h"

#include <QUrl>

using namespace brevanto;
using namespace brevanto::test;

namespace {

// These build the expected values. The WithoutId forms are links recognised as a message or theme
// whose number could not be read. Other is the default-constructed value that every non-forum link
// must equal.
constexpr ForumLink Message(int id) { return {ForumLinkKind::Message, id}; }
constexpr ForumLink Theme(int id) { return {ForumLinkKind::Theme, id}; }
constexpr ForumLink MessageWithoutId{ForumLinkKind::Message, std::nullopt};
constexpr ForumLink ThemeWithoutId{ForumLinkKind::Theme, std::nullopt};
constexpr ForumLink Other{};

// Converts a QString so comparisons against plain string literals print readable text on failure.
std::string Text(const QString& text) { return text.toStdString(); }

} // namespace

// The scheme must be plain http, the match starts at the beginning of the link, and the host must
// be exactly an alias with no port. Host, path and parameter name match without regard to case.
// Anything after the digits, such as an anchor, letters or more parameters, is ignored. The id
// must be unsigned decimal digits that fit in an int, so 2147483647 passes. A larger number, a
// sign or no digits keeps the kind but gives no id. A sign that folds to a Latin letter is not
// accepted as that letter.
TEST(ForumLinks, RecognitionOfLinkForms)
{
    const struct {
        const char* name;
        const char* link;
        ForumLink expected;
    } cases[] = {
        {"message", "http://forum.lunoskar.ru/cgi-bin/board/msg_view.pl?id=123", Message(123)},
        {"message in upper case", "HTTP://FORUM.LUNOSKAR.RU/CGI-BIN/BOARD/MSG_VIEW.PL?ID=123", Message(123)},
        {"message in mixed case", "Http://Www.Lunoskar.Ru/Cgi-Bin/Board/Msg_View.pl?Id=9", Message(9)},
        {"lite message", "http://lunoskar.ru/cgi-bin/board/lite/msg_view.pl?id=77", Message(77)},
        {"lite message in upper case", "HTTP://FORUM.LUNOSKAR.COM/CGI-BIN/BOARD/LITE/MSG_VIEW.PL?ID=77", Message(77)},
        {"theme", "http://forum.lunoskar.ru/cgi-bin/board/messages.pl?Theme=55", Theme(55)},
        {"theme in lower case", "http://www.forum.lunoskar.ru/cgi-bin/board/messages.pl?theme=55", Theme(55)},
        {"lite theme", "http://forum.lunoskar.com/cgi-bin/board/lite/messages.pl?Theme=8", Theme(8)},
        {"an anchor after the number", "http://forum.lunoskar.ru/cgi-bin/board/msg_view.pl?id=123#answer",
         Message(123)},
        {"letters after the number", "http://forum.lunoskar.ru/cgi-bin/board/msg_view.pl?id=123abc", Message(123)},
        {"more parameters after a theme", "http://forum.lunoskar.ru/cgi-bin/board/messages.pl?Theme=4&page=2",
         Theme(4)},
        {"the largest number", "http://forum.lunoskar.ru/cgi-bin/board/msg_view.pl?id=2147483647",
         Message(2147483647)},
        {"a number too large", "http://forum.lunoskar.ru/cgi-bin/board/msg_view.pl?id=2147483648", MessageWithoutId},
        {"a very long number", "http://forum.lunoskar.ru/cgi-bin/board/msg_view.pl?id=99999999999999999999999",
         MessageWithoutId},
        {"no number", "http://forum.lunoskar.ru/cgi-bin/board/msg_view.pl?id=abc", MessageWithoutId},
        {"nothing after the pattern", "http://forum.lunoskar.ru/cgi-bin/board/msg_view.pl?id=", MessageWithoutId},
        {"a sign before the number", "http://forum.lunoskar.ru/cgi-bin/board/msg_view.pl?id=-5", MessageWithoutId},
        {"theme without a number", "http://forum.lunoskar.ru/cgi-bin/board/messages.pl?Theme=x", ThemeWithoutId},
        {"a foreign host", "http://forum.example.com/cgi-bin/board/msg_view.pl?id=1", Other},
        {"an alias with a port", "http://forum.lunoskar.ru:8080/cgi-bin/board/msg_view.pl?id=1", Other},
        {"an alias as the start of another host", "http://forum.lunoskar.ru.example.com/cgi-bin/board/msg_view.pl?id=1",
         Other},
        {"a forum link further in", "http://go.example.com/?to=http://forum.lunoskar.ru/cgi-bin/board/msg_view.pl?id=1",
         Other},
        {"https", "https://forum.lunoskar.ru/cgi-bin/board/msg_view.pl?id=1", Other},
        {"another page of the forum", "http://forum.lunoskar.ru/cgi-bin/board/index.pl", Other},
        {"a picture", "http://forum.lunoskar.ru/pics/a.png", Other},
        {"a sign that folds to a Latin letter", "http://forum.lunos\u212Aar.ru/cgi-bin/board/msg_view.pl?id=1", Other},
        {"empty", "", Other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RecognizeForumLink(QString::fromUtf8(c.link)), c.expected);
    }
}

TEST(ForumLinks, EveryAliasInEveryFormAndCase)
{
    // Copied addresses use the first alias as their host, so the order of kForumHostAliases
    // matters.
    ASSERT_EQ(kForumHostAliases[0], u"forum.lunoskar.ru") << "the first alias is the default Host";
    for (const QStringView host : kForumHostAliases) {
        SCOPED_TRACE(host.toString().toStdString());
        for (const bool upper : {false, true}) {
            const auto form = [&](const char* path, int id) {
                const QString link = QStringLiteral("http://") + host.toString() + QString::fromLatin1(path) + QString::number(id);
                return upper ? link.toUpper() : link;
            };
            EXPECT_EQ(RecognizeForumLink(form("/cgi-bin/board/msg_view.pl?id=", 3)), Message(3));
            EXPECT_EQ(RecognizeForumLink(form("/cgi-bin/board/lite/msg_view.pl?id=", 4)), Message(4));
            EXPECT_EQ(RecognizeForumLink(form("/cgi-bin/board/messages.pl?Theme=", 5)), Theme(5));
            EXPECT_EQ(RecognizeForumLink(form("/cgi-bin/board/lite/messages.pl?Theme=", 6)), Theme(6));
        }
    }
}

TEST(ForumLinks, CopiedAddresses)
{
    // The host is inserted as given, without checking that it is an alias.
    EXPECT_EQ(Text(ForumMessageAddress(QStringLiteral("H"), 123)), "http://H/cgi-bin/board/msg_view.pl?id=123");
    EXPECT_EQ(Text(ForumThemeAddress(QStringLiteral("forum.lunoskar.ru"), 45)),
              "http://forum.lunoskar.ru/cgi-bin/board/messages.pl?Theme=45");
    // What is copied is read back as the same message or theme.
    EXPECT_EQ(RecognizeForumLink(ForumMessageAddress(QStringLiteral("www.lunoskar.ru"), 123)), Message(123));
    EXPECT_EQ(RecognizeForumLink(ForumThemeAddress(QStringLiteral("www.lunoskar.ru"), 45)), Theme(45));
}

// Only http and https links with a non-empty host yield an address. Any other scheme, a missing
// scheme or an empty string yields none. Non-ASCII characters in the path are accepted.
TEST(ForumLinks, OnlyHttpAndHttpsReachTheBrowser)
{
    const struct {
        const char* name;
        const char* link;
        bool accepted;
    } cases[] = {
        {"http", "http://www.example.com/catalog/parts.html", true},
        {"http in upper case", "HTTP://WWW.EXAMPLE.COM/A", true},
        {"https", "https://www.example.com/", true},
        {"a Cyrillic path", "http://www.example.com/Фото.png", true},
        {"no host", "http://", false},
        {"no host but a path", "http:///etc/passwd", false},
        {"a file", "file:///etc/passwd", false},
        {"a script", "javascript:alert(1)", false},
        {"mail", "mailto:someone@example.com", false},
        {"ftp", "ftp://ftp.example.com/file", false},
        {"a program's own scheme", "x-handler://run?cmd=rm", false},
        {"no scheme", "www.example.com", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BrowserAddress(QString::fromUtf8(c.link)).has_value(), c.accepted);
    }
}

namespace {

// The opener over a real database with two messages of theme 10 and a browser that records.
class ForumLinkOpening : public ::testing::Test {
protected:
    // Message 10 starts theme 10 and message 11 answers it with an empty text. The rows are
    // committed here, so every test starts with both messages stored.
    ForumLinkOpening()
    {
        MessageStore rows(db.cdm);
        rows.Insert({.Id = 10, .ParentId = 0, .ThemeId = 10, .Author = QStringLiteral("Пётр"),
                     .Date = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), .Subj = QStringLiteral("Про фото"),
                     .Text = QStringLiteral("см. <B>жирный</B>\r\nвторая строка")});
        rows.Insert({.Id = 11, .ParentId = 10, .ThemeId = 10, .Author = QStringLiteral("Анна"),
                     .Date = QDateTime(QDate(2024, 3, 6), QTime(9, 0, 0)), .Subj = QStringLiteral("Пустое"),
                     .Text = QString()});
        db.cdm.itMain.Commit();
    }

    // Returns the texts the scripted host has recorded.
    std::vector<QString> Boxes() const { return ui.Texts(); }

    BoardDb db;
    ScriptedUiHost ui;
    RecordingBrowser browser;
    std::vector<int> themes;
    // Declared after db, ui, browser and themes, so those members are already built when the
    // opener takes them. The lambda records each theme the opener asks to show.
    ForumLinkOpener opener{db.store, ui, browser, [this](int theme) { themes.push_back(theme); }};
};

} // namespace

// A message link opens a view only when the store holds that message; a missing message or a
// missing number sends the link to the browser instead. A theme link with a number always goes to
// the theme callback, even for a theme the store lacks. Foreign http and https links go to the
// browser. Links that BrowserAddress rejects are refused with a box that quotes them.
TEST_F(ForumLinkOpening, EachLinkFormTakesItsWay)
{
    // Each link must take exactly one way, and the checks below confirm that the other three did
    // not happen.
    enum class Way { View, Theme, Browser, Refused };
    const struct {
        const char* name;
        const char* link;
        Way way;
        int id; // the message viewed or the theme shown
    } cases[] = {
        {"message", "http://forum.lunoskar.ru/cgi-bin/board/msg_view.pl?id=10", Way::View, 10},
        {"message in upper case", "HTTP://WWW.LUNOSKAR.RU/CGI-BIN/BOARD/MSG_VIEW.PL?ID=10", Way::View, 10},
        {"lite message", "http://lunoskar.ru/cgi-bin/board/lite/msg_view.pl?id=11", Way::View, 11},
        {"message with an anchor", "http://forum.lunoskar.ru/cgi-bin/board/msg_view.pl?id=11#reply", Way::View, 11},
        {"message not in the copy", "http://forum.lunoskar.ru/cgi-bin/board/msg_view.pl?id=999", Way::Browser, 0},
        {"message without a number", "http://forum.lunoskar.ru/cgi-bin/board/msg_view.pl?id=x", Way::Browser, 0},
        {"theme", "http://www.forum.lunoskar.ru/cgi-bin/board/messages.pl?Theme=10", Way::Theme, 10},
        {"lite theme in upper case", "HTTP://FORUM.LUNOSKAR.COM/CGI-BIN/BOARD/LITE/MESSAGES.PL?THEME=10", Way::Theme,
         10},
        {"theme not in the copy", "http://forum.lunoskar.ru/cgi-bin/board/messages.pl?Theme=4321", Way::Theme, 4321},
        {"theme on a foreign host", "http://forum.example.com/cgi-bin/board/messages.pl?Theme=10", Way::Browser, 0},
        {"a forum link further in",
         "http://go.example.com/?to=http://forum.lunoskar.ru/cgi-bin/board/msg_view.pl?id=10", Way::Browser, 0},
        {"a picture", "http://pics.example.com/a/photo.jpg", Way::Browser, 0},
        {"https", "https://www.example.com/page", Way::Browser, 0},
        {"a file", "file:///etc/passwd", Way::Refused, 0},
        {"a script", "javascript:alert(1)", Way::Refused, 0},
        {"no host", "http://", Way::Refused, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString link = QString::fromUtf8(c.link);
        // The views list is never cleared, so its size before the call is saved and only the
        // growth is compared. Themes, browser and boxes are cleared instead.
        const std::size_t views = ui.MessageViews().size();
        themes.clear();
        browser.Clear();
        ui.ClearBoxes();

        opener.OpenForumLink(link);

        EXPECT_EQ(ui.MessageViews().size() - views, c.way == Way::View ? 1U : 0U);
        if (c.way == Way::View && ui.MessageViews().size() > views) {
            // The subject shows which of the two stored messages was viewed.
            EXPECT_EQ(ui.MessageViews().back().Subject, c.id == 10 ? u"Про фото" : u"Пустое");
        }
        EXPECT_EQ(themes, c.way == Way::Theme ? std::vector<int>{c.id} : std::vector<int>{});
        // The browser receives the link in QUrl's fully encoded form, not the raw text.
        EXPECT_EQ(browser.Opened(),
                  c.way == Way::Browser ? std::vector<QString>{QUrl(link).toString(QUrl::FullyEncoded)}
                                        : std::vector<QString>{});
        // ASSERT ends the test before Boxes()[0] is read when no box appeared.
        ASSERT_EQ(ui.Boxes().size(), c.way == Way::Refused ? 1U : 0U);
        if (c.way == Way::Refused) {
            EXPECT_TRUE(ui.Boxes()[0].text.contains(link)) << Text(ui.Boxes()[0].text);
        }
    }
}

// The author line joins the author and the date as day-month-year and time. The text is shown as
// stored, markup and CR LF included.
TEST_F(ForumLinkOpening, TheViewShowsAuthorDateSubjectAndTheStoredText)
{
    opener.OpenForumLink(QStringLiteral("http://forum.lunoskar.ru/cgi-bin/board/msg_view.pl?id=10"));
    ASSERT_EQ(ui.MessageViews().size(), 1U);
    const ScriptedUiHost::MessageView& view = ui.MessageViews()[0];
    EXPECT_EQ(Text(view.AuthorLine), "Пётр, 05-03-2024 14:07:09");
    EXPECT_EQ(Text(view.Subject), "Про фото");
    EXPECT_EQ(Text(view.Text), "см. <B>жирный</B>\r\nвторая строка");
    EXPECT_TRUE(ui.Boxes().empty());
}

// With the browser unavailable, a link that would go to the browser produces an error box instead.
// Its wording differs for a message missing from the store and for a foreign page. A refused
// scheme gets its own error box regardless of the browser.
TEST_F(ForumLinkOpening, ALinkThatOpensNowhereSaysWhy)
{
    browser.SetAvailable(false);
    const struct {
        const char* name;
        const char* link;
        const char* box;
    } cases[] = {
        {"a message the copy lacks", "http://forum.lunoskar.ru/cgi-bin/board/msg_view.pl?id=999",
         "Сообщения 999 нет в локальной базе, а открыть ссылку на него в браузере не удалось:\n"
         "http://forum.lunoskar.ru/cgi-bin/board/msg_view.pl?id=999"},
        {"a foreign page", "http://www.example.com/catalog/parts.html",
         "Не удалось открыть ссылку в браузере:\nhttp://www.example.com/catalog/parts.html"},
        {"a scheme the browser is never given", "file:///etc/passwd",
         "Ссылка не открыта: в браузере открываются только адреса http:// и https://.\nfile:///etc/passwd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.ClearBoxes();
        opener.OpenForumLink(QString::fromUtf8(c.link));
        ASSERT_EQ(ui.Boxes().size(), 1U);
        EXPECT_EQ(ui.Boxes()[0].kind, UiHost::BoxKind::Error);
        EXPECT_EQ(Text(ui.Boxes()[0].text), c.box);
    }
    // None of these cases may fall back to a message view.
    EXPECT_TRUE(ui.MessageViews().empty());
}

// Only message links get a hint. When the message is found, the hint is the subject, the author
// line in parentheses, an empty line and the stored text; a message with no text stops after the
// author line. A missing or unstored id gives the not-found text, while theme and foreign links
// give no hint. The id is read as when opening, so an anchor after the digits still finds message
// 10.
TEST_F(ForumLinkOpening, HintsOverLinks)
{
    const std::optional<QString> found = QStringLiteral(
        "Про фото\n (Пётр, 05-03-2024 14:07:09)\n\nсм. <B>жирный</B>\r\nвторая строка");
    const std::optional<QString> notFound = QStringLiteral("Это сообщение не найдено в локальной базе");
    const struct {
        const char* name;
        const char* link;
        std::optional<QString> hint;
    } cases[] = {
        {"message", "http://forum.lunoskar.ru/cgi-bin/board/msg_view.pl?id=10", found},
        {"lite message in upper case", "HTTP://LUNOSKAR.RU/CGI-BIN/BOARD/LITE/MSG_VIEW.PL?ID=10", found},
        {"the same digits as opening, an anchor after them",
         "http://forum.lunoskar.ru/cgi-bin/board/msg_view.pl?id=10#top", found},
        {"a message with no text",  "http://forum.lunoskar.ru/cgi-bin/board/msg_view.pl?id=11",
         QStringLiteral("Пустое\n (Анна, 06-03-2024 09:00:00)")},
        {"a message the copy lacks", "http://forum.lunoskar.ru/cgi-bin/board/msg_view.pl?id=999", notFound},
        {"no number", "http://forum.lunoskar.ru/cgi-bin/board/msg_view.pl?id=abc", notFound},
        {"a theme has none", "http://forum.lunoskar.ru/cgi-bin/board/messages.pl?Theme=10", std::nullopt},
        {"a foreign link has none", "http://www.example.com/cgi-bin/board/msg_view.pl?id=10", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(opener.LinkHint(QString::fromUtf8(c.link)), c.hint);
    }
}
