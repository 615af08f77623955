/*
 * Checks that bookmark edits made through BookmarkEditing reach the emulated forum on the next
 * RefreshMessages, and that both sides then hold the same rows. Local() reads the rows with status
 * 'O' from the local bookmarks table, and OnForum() reads the emulator's list. Both become Held
 * values, which are compared with their defaulted equality. Pending() counts local rows still
 * waiting to go up. Dialog input is queued on ui_ with Type before each add or edit, and requests
 * are cleared before each refresh so CountRequests sees only that refresh's posts.
 */
#include "SyncFixture.h"

#include "core/board/BookmarkEditing.h"
#include "core/store/Common.h"

#include <QStringList>

using namespace brevanto;
using namespace brevanto::test;
using namespace Qt::StringLiterals;

namespace {

// A bookmark as both sides hold it, for comparing the two.
struct Held {
    int id = 0;
    int messageId = 0;
    int themeId = 0;
    QString descr;
    QString group;

    // Vectors of Held compare element by element, so Local() orders its rows by id to keep the
    // comparison positional.
    friend bool operator==(const Held&, const Held&) = default;
    // Lets gtest print a mismatching Held as id, message, theme, quoted comment and bracketed
    // group.
    friend std::ostream& operator<<(std::ostream& out, const Held& held)
    {
        return out << held.id << " m" << held.messageId << " t" << held.themeId << " '" << held.descr.toStdString()
                   << "' [" << held.group.toStdString() << "]";
    }
};

} // namespace

class BookmarkEditsSyncTest : public SyncTest {
protected:
    // Bookmarks need existing messages: reply_ lies in root_'s theme, and other_ is a theme of its
    // own.
    void SetUp() override
    {
        root_ = forum_.AddTheme(u"ivan"_s, u"Шины"_s, u"t"_s);
        reply_ = forum_.AddReply(root_, u"petr"_s, u"Re: Шины"_s, u"r"_s);
        other_ = forum_.AddTheme(u"anna"_s, u"Масло"_s, u"m"_s);
        CopyForumToLocal();
    }

    std::vector<Held> Local()
    {
        SqlQuery query(cdm_.idMain);
        // Rows in any other status are changes not yet sent, and Pending() counts those instead.
        query.SetSQL(u"select id, message_id, theme_id, descr, group_name from bookmarks where status = 'O' "
                     "order by id"_s);
        query.Open();
        std::vector<Held> rows;
        for (; !query.Eof(); query.Next())
            rows.push_back({query.Field(0).toInt(), query.Field(1).toInt(), query.Field(2).toInt(),
                            query.Field(3).toString(), query.Field(4).toString()});
        query.Close();
        return rows;
    }
    std::vector<Held> OnForum() const
    {
        std::vector<Held> rows;
        for (const emulator::ForumBookmark& b : forum_.Bookmarks())
            rows.push_back({b.id, b.messageId, b.themeId, b.description, b.group.value_or(QString())});
        return rows;
    }
    // Each step expects this to be above zero after the local change and zero after the refresh
    // that sends it.
    qlonglong Pending() { return Value(u"select count(*) from bookmarks where status <> 'O'"_s).toLongLong(); }
    // The member types into the dialog of the next add or edit.
    void Type(const QString& group, const QString& comment)
    {
        // Queued answers are used in order, one per dialog, so Type must come before the call that
        // opens the dialog.
        ui_.QueueBookmark(ScriptedUiHost::BookmarkTyped{group, comment});
    }
    static MessageRef Ref(int id, int theme)
    {
        MessageRef ref;
        ref.Id = id;
        ref.ThemeId = theme;
        return ref;
    }
    // Returns 0 when no held row has that comment. An empty comment finds the theme bookmark added
    // without one.
    int IdWithComment(const QString& comment)
    {
        for (const Held& held : Local()) {
            if (held.descr == comment)
                return held.id;
        }
        return 0;
    }

    // ui_ fills both host roles, and the engine's refreshing object is passed in.
    BookmarkEditing editing_{cdm_, ui_, ui_, engine_.Refreshing()};
    int root_ = 0;
    int reply_ = 0;
    int other_ = 0;
};

TEST_F(BookmarkEditsSyncTest, EveryKindOfLocalChangeReachesTheForumAndComesBackInStep)
{
    // reply is a message bookmark inside root_, and other is a theme bookmark whose theme id is
    // its own id.
    const MessageRef reply = Ref(reply_, root_);
    const MessageRef other = Ref(other_, other_);
    // Each step makes one local change and gives the number of post_bookmark.pl requests the next
    // refresh should make. The rename costs two posts because by then both bookmarks sit in the
    // renamed group.
    const struct {
        const char* name;
        std::function<void()> change;
        int posts;
    } steps[] = {
        {"add a message and a theme bookmark",
         [&] {
             Type(u"Резина"_s, u"О'Брайен советует"_s);
             editing_.AddBookmark(BookmarkKind::Message, reply);
             // The theme bookmark gets an empty group and comment, which later steps use to find
             // it.
             Type(u""_s, u""_s);
             editing_.AddBookmark(BookmarkKind::Theme, other);
         },
         2},
        {"edit the comment and the group",
         [&] {
             Type(u"Резина"_s, u"О'Брайен передумал"_s);
             editing_.EditBookmark(IdWithComment(u"О'Брайен советует"_s));
         },
         1},
        {"move to another group", [&] { editing_.MoveBookmarks({IdWithComment(u""_s)}, u"Резина"_s); }, 1},
        {"rename the group", [&] { editing_.RenameGroup(u"Резина"_s, u"Колёса и шины"_s); }, 2},
        {"delete", [&] {
             // The delete asks for confirmation, so Yes is queued first. Its question is then the
             // only text ui_ records.
             ui_.QueueAnswer(UiHost::Button::Yes);
             editing_.DeleteBookmarks({IdWithComment(u""_s)});
         },
         1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // A change that left nothing pending would make the post count below trivially zero.
        ASSERT_GT(Pending(), 0);
        server_.ClearRequests();
        ASSERT_TRUE(engine_.RefreshMessages());
        EXPECT_EQ(CountRequests("post_bookmark.pl"), step.posts);
        EXPECT_EQ(Pending(), 0);
        EXPECT_EQ(Local(), OnForum());
        // Nothing is left to send: the next refresh posts nothing and changes nothing.
        server_.ClearRequests();
        ASSERT_TRUE(engine_.RefreshMessages());
        EXPECT_EQ(CountRequests("post_bookmark.pl"), 0);
        EXPECT_EQ(Local(), OnForum());
    }
    // After the delete only the message bookmark remains: theme id 0, the edited comment and the
    // renamed group, under whatever id the forum gave it.
    EXPECT_EQ(OnForum(), (std::vector<Held>{{OnForum().at(0).id, reply_, 0, u"О'Брайен передумал"_s,
                                            u"Колёса и шины"_s}}));
    EXPECT_EQ(ui_.Texts(), std::vector<QString>{BookmarkEditing::DeleteQuestion()}) << "no error box";
}

TEST_F(BookmarkEditsSyncTest, ChangesOnBothSidesMeetInOneRefresh)
{
    // Two forum bookmarks are downloaded first, so both sides start equal.
    const int kept = forum_.AddBookmark({0, reply_, 0, u"с форума"_s, u"Форум"_s, {}});
    const int doomed = forum_.AddBookmark({0, 0, other_, u"удалю здесь"_s, u"Форум"_s, {}});
    ASSERT_TRUE(engine_.RefreshMessages());
    ASSERT_EQ(Local(), OnForum());

    // The member deletes one, adds one and renames the group; the other client meanwhile changes
    // the first one and adds another.
    ui_.QueueAnswer(UiHost::Button::Yes);
    editing_.DeleteBookmarks({doomed});
    Type(u"Мои"_s, u"новая отсюда"_s);
    editing_.AddBookmark(BookmarkKind::Theme, Ref(root_, root_));
    // These forum changes come after the local ones, so the next refresh must both send and
    // receive.
    forum_.UpdateBookmark({kept, reply_, 0, u"изменена там"_s, u"Форум"_s, {}});
    const int fromThere = forum_.AddBookmark({0, 0, root_, u"новая оттуда"_s, std::nullopt, {}});

    server_.ClearRequests();
    ASSERT_TRUE(engine_.RefreshMessages());
    // Only the local delete and the local add go up. The forum's edit and new bookmark only come
    // down.
    EXPECT_EQ(CountRequests("post_bookmark.pl"), 2);
    EXPECT_EQ(Pending(), 0);
    EXPECT_FALSE(forum_.Bookmark(doomed));
    EXPECT_EQ(forum_.Bookmark(kept)->description, u"изменена там"_s);
    // The forum's new bookmark is stored locally under the forum's id.
    EXPECT_EQ(Value(u"select descr from bookmarks where id = %1"_s.arg(fromThere)).toString(), u"новая оттуда"_s);
    EXPECT_GT(IdWithComment(u"новая отсюда"_s), 0);
    // No negative-id row remains, so the locally added bookmark now holds a forum id.
    EXPECT_EQ(Value(u"select count(*) from bookmarks where id < 0"_s).toInt(), 0);
    EXPECT_EQ(Local(), OnForum());

    // The member renames the server's group; the rename goes up as a change of each bookmark in it.
    editing_.RenameGroup(u"Форум"_s, u"Было на форуме"_s);
    server_.ClearRequests();
    ASSERT_TRUE(engine_.RefreshMessages());
    // Only kept is still in the group Форум, so the rename costs one post.
    EXPECT_EQ(CountRequests("post_bookmark.pl"), 1);
    EXPECT_EQ(forum_.Bookmark(kept)->group, u"Было на форуме"_s);
    EXPECT_EQ(Local(), OnForum());
    EXPECT_EQ(ui_.Texts(), std::vector<QString>{BookmarkEditing::DeleteQuestion()}) << "no error box";
}
