/*
 * Feeds CheckClientVersion raw replies from the fake server's version.pl and checks, for each one,
 * whether the client accepts it and which error box, if any, it shows. The table covers equal and
 * older versions, newer ones and a page that holds no version. It then checks that the request
 * sent a bare query. Last, the stopped server shows what happens when the transport itself fails.
 */
#include "SyncFixture.h"

#include "core/sync/ClientVersionCheck.h"

using namespace brevanto;
using namespace brevanto::test;

TEST_F(SyncTest, ClientVersionCheckAcceptsTheSameOrAnOlderServerVersion)
{
    const QString outdated = QStringLiteral("Версия клиента устарела - обновите пожалуйста.");
    const QString unreachable =
        QStringLiteral("Нет связи с сервером или в настройках указан неправильный путь к серверу Lunoskar.");
    const struct {
        QByteArray reply;
        bool accepted;
        QString box;
    } cases[] = {
        {"<VERSION>2.31</VERSION>", true, {}},
        {"<VERSION>2.3</VERSION>\r\n", true, {}},
        {"<VERSION>2.310</VERSION>", true, {}},
        {"<VERSION>2.4</VERSION>", false, outdated},
        {"<VERSION>3.0</VERSION>", false, outdated},
        {"<html>Not found</html>", false, unreachable},
    };
    for (const auto& c : cases) {
        // Boxes are cleared each round, so the count checked below belongs to this reply alone.
        ui_.ClearBoxes();
        server_.SetRawReply("/cgi-bin/board/client/version.pl", {200, "text/plain", c.reply, {}});
        // A trailing CRLF after 2.3 and the trailing zero in 2.310 must not change the outcome.
        EXPECT_EQ(CheckClientVersion(settings_, inet_, ui_, {}), c.accepted) << c.reply.toStdString();
        if (c.box.isEmpty()) {
            EXPECT_TRUE(ui_.Boxes().empty()) << c.reply.toStdString();
        } else {
            ASSERT_EQ(ui_.Boxes().size(), 1u) << c.reply.toStdString();
            EXPECT_EQ(ui_.Boxes()[0].text, c.box);
            EXPECT_EQ(ui_.Boxes()[0].kind, UiHost::BoxKind::Error);
        }
    }
    const auto asked = RequestsTo("version.pl");
    ASSERT_FALSE(asked.empty());
    // The first request must carry a question mark followed by a query with no key=value pair.
    EXPECT_TRUE(asked[0].hadQuestionMark);
    EXPECT_FALSE(asked[0].query.contains('=')) << "the stamp alone";

    // An empty reply: the transport has spoken already, nothing more is shown.
    server_.Stop();
    ui_.ClearBoxes();
    EXPECT_FALSE(CheckClientVersion(settings_, inet_, ui_, {}));
    // Exactly one box is shown: the transport's own, with none added by the check.
    ASSERT_EQ(ui_.Boxes().size(), 1u);
    // This is the transport's connection text, not the "unreachable" text that a reply without a
    // version gets.
    EXPECT_EQ(ui_.Boxes()[0].text, QStringLiteral("Невозможно соединиться с сервером!"));
}
