// LAST_ID after downloads that needed theme downloads: once every message up to a number is
// stored, the theme downloads of the refresh included, the next refresh asks from there.
#include "SyncFixture.h"

using namespace brevanto;
using namespace brevanto::test;

namespace {

QDateTime DaysAgo(int days)
{
    return QDateTime(QDate::currentDate().addDays(-days), QTime(9, 0));
}

QByteArray Selector(const emulator::RecordedRequest& download)
{
    return download.query.left(download.query.indexOf('&'));
}

} // namespace

// A first download from today whose answers belong to themes begun before that day: the main
// reply stores nothing or only part, the theme downloads store the rest.
TEST_F(SyncTest, AFirstDownloadWhoseAnswersNeedOlderThemesLeavesLastIdAtTheHighestStored)
{
    const struct {
        const char* name;
        bool newThemeToday; // a theme begun today, stored by the main reply itself
    } cases[] = {
        {"only answers to older themes", false},
        {"a new theme, then answers to older themes", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        emulator::ForumEmulator server;
        server.Start();
        emulator::Forum& forum = server.GetForum();
        forum.SetVersion(QStringLiteral("2.31"));
        settings_.Host = server.Host();
        Exec(QStringLiteral("delete from messages"));
        SetLastId(0);
        ui_.AnswerDatesWith(QDate::currentDate());
        const size_t promptsBefore = ui_.DatePrompts().size();

        const int first = forum.AddTheme(QStringLiteral("ivan"), QStringLiteral("Старая"), QStringLiteral("a"), DaysAgo(9));
        const int second = forum.AddTheme(QStringLiteral("oleg"), QStringLiteral("Другая"), QStringLiteral("b"), DaysAgo(8));
        if (c.newThemeToday)
            forum.AddTheme(QStringLiteral("petr"), QStringLiteral("Новая"), QStringLiteral("c"));
        forum.AddReply(first, QStringLiteral("petr"), QStringLiteral("Re"), QStringLiteral("d"));
        const int highest = forum.AddReply(second, QStringLiteral("ivan"), QStringLiteral("Re"), QStringLiteral("e"));

        EXPECT_FALSE(engine_.RefreshMessages());
        EXPECT_EQ(ui_.DatePrompts().size(), promptsBefore + 1);
        EXPECT_EQ(LastId(), highest);

        server.ClearRequests();
        EXPECT_TRUE(engine_.RefreshMessages());
        EXPECT_EQ(ui_.DatePrompts().size(), promptsBefore + 1) << "asked for the date again";
        std::vector<emulator::RecordedRequest> downloads;
        for (const auto& request : server.Requests()) {
            if (request.path.endsWith("get_messages.pl"))
                downloads.push_back(request);
        }
        ASSERT_EQ(downloads.size(), 1u);
        EXPECT_EQ(Selector(downloads[0]), "ID=" + QByteArray::number(highest));
    }
}

// An answer to a theme the copy does not hold is the newest message of the reply: the theme's
// download in the same refresh stores both, and LAST_ID follows to the answer.
TEST_F(SyncTest, AnAnswerStoredByItsThemesDownloadRaisesLastIdToIt)
{
    const int kept = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("a"));
    const int away = forum_.AddTheme(QStringLiteral("oleg"), QStringLiteral("Не в копии"), QStringLiteral("b"));
    CopyForumToLocal();
    // The copy lost that theme (purged, say) and the forum has moved on in both.
    Exec(QStringLiteral("delete from messages where theme_id = %1").arg(away));
    forum_.AddReply(kept, QStringLiteral("petr"), QStringLiteral("Re"), QStringLiteral("c"));
    const int answer = forum_.AddReply(away, QStringLiteral("petr"), QStringLiteral("Re"), QStringLiteral("d"));

    EXPECT_TRUE(engine_.RefreshMessages());
    EXPECT_EQ(LocalIds(), QList<int>({kept, away, answer - 1, answer}));
    EXPECT_EQ(LastId(), answer);

    server_.ClearRequests();
    EXPECT_TRUE(engine_.RefreshMessages());
    const auto downloads = RequestsTo("get_messages.pl");
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(Selector(downloads[0]), "ID=" + QByteArray::number(answer));
}
