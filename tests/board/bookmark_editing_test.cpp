/*
 * Drives BookmarkEditing's add, edit, move, rename-group and delete commands against a temporary
 * database, with scripted dialogs and answers, then reads the bookmarks table back. Each command
 * returns a BookmarkResult whose Outcome says whether it changed something, was cancelled, was
 * refused, had nothing to do, or was stopped by a running refresh. Status letters move as the
 * first test's table shows, and changes are checked to be committed. Values too wide or outside
 * the forum code page keep the dialog open with a refusal. A held RefreshGuard stops every command
 * before any dialog or box appears.
 */
#include "BoardFixture.h"
#include "ScriptedUiHost.h"
#include "core/board/BookmarkEditing.h"
#include "core/work/RefreshGuard.h"

#include <QStringList>
#include <optional>

using namespace Qt::StringLiterals;

namespace brevanto::test {
namespace {

class BookmarkEditingTest : public ::testing::Test {
protected:
    // The board data inserts through the open module, so it can only be built after Open, which is
    // why it sits in an optional.
    void SetUp() override
    {
        database.Open(cdm);
        data.emplace(cdm);
        // 10 is a theme with reply 11, the message the test bookmarks point at; -3 and 40 are
        // flagged as answers for the not-yet-sent cases.
        data->Add({{.id = 10}, {.id = 11, .parent = 10, .theme = 10}, {.id = -3, .isAnswer = "T"},
                   {.id = 40, .isAnswer = "T"}});
    }
    // Inserts a bookmark on message 11 with the given id, status and group.
    void Row(int id, const QString& status, const QString& group = u"G"_s)
    {
        ExecParams(cdm,
                   u"insert into bookmarks (id, message_id, descr, group_name, status) values (:ID, 11, 'c', :G, :S)"_s,
                   {id, group, status}, true);
    }
    std::optional<QString> Status(int id)
    {
        const QVariant status = QueryValue(cdm, u"select status from bookmarks where id = %1"_s.arg(id));
        // A null result reads as no value, which the tests use for a row that is gone.
        return status.isNull() ? std::nullopt : std::optional<QString>(status.toString());
    }
    QVariant Column(const QString& column, int id)
    {
        return QueryValue(cdm, u"select %1 from bookmarks where id = %2"_s.arg(column).arg(id));
    }
    qlonglong Count(const QString& where = u"1=1"_s)
    {
        return QueryValue(cdm, u"select count(*) from bookmarks where "_s + where).toLongLong();
    }
    // The data module's transaction holds nothing uncommitted: another connection sees it all.
    void ExpectCommitted()
    {
        // Only the row count is compared: anything left uncommitted would be dropped by the
        // rollback and change it.
        const qlonglong before = Count();
        cdm.itMain.Rollback();
        EXPECT_EQ(Count(), before);
    }

    static MessageRef Message(int id, int theme, bool unsent = false)
    {
        MessageRef ref;
        ref.Id = id;
        ref.ThemeId = theme;
        // In these refs the answer flag stands for "not yet sent".
        ref.IsAnswer = unsent;
        return ref;
    }

    TempDatabase database;
    TCDM cdm;
    std::optional<BoardData> data;
    ScriptedUiHost ui;
    RefreshGuard refreshing;
    // Declared last, so it is built after the module, host and guard it is given; the host fills
    // both roles.
    BookmarkEditing editing{cdm, ui, ui, refreshing};
};

TEST_F(BookmarkEditingTest, EveryCommandMovesTheStatusAsTheServerExchangeExpects)
{
    // The dialog's reply is queued before the command, which opens the dialog and takes the reply
    // from the queue.
    const auto edit = [this](int id) {
        ui.QueueBookmark(ScriptedUiHost::BookmarkTyped{u"Новая"_s, u"новый комментарий"_s});
        return editing.EditBookmark(id).Outcome;
    };
    const auto move = [this](int id) { return editing.MoveBookmarks({id}, u"Другая"_s).Outcome; };
    // Renames group G, the group every Row gets by default, and ignores the id.
    const auto rename = [this](int) { return editing.RenameGroup(u"G"_s, u"Переименована"_s).Outcome; };
    const auto remove = [this](int id) {
        ui.QueueAnswer(UiHost::Button::Yes);
        return editing.DeleteBookmarks({id}).Outcome;
    };
    // Same order as names and as the columns of after.
    const std::function<BookmarkOutcome(int)> commands[] = {edit, move, rename, remove};
    const char* names[] = {"edit", "move", "rename", "delete"};
    const std::optional<QString> gone;
    // N stays N and its row is removed outright on delete. O becomes U on any change and D on
    // delete. U stays U until deleted, and D is left as it is by every command.
    const struct {
        const char* before;
        std::optional<QString> after[4]; // edit, move, rename, delete
    } cases[] = {
        {"N", {u"N"_s, u"N"_s, u"N"_s, gone}},
        {"O", {u"U"_s, u"U"_s, u"U"_s, u"D"_s}},
        {"U", {u"U"_s, u"U"_s, u"U"_s, u"D"_s}},
        {"D", {u"D"_s, u"D"_s, u"D"_s, u"D"_s}},
    };
    for (const auto& c : cases) {
        for (int command = 0; command < 4; ++command) {
            SCOPED_TRACE(std::string(c.before) + " " + names[command]);
            // Each command starts from a single fresh row 7.
            ExecSql(cdm, u"delete from bookmarks"_s, true);
            Row(7, QString::fromLatin1(c.before));
            commands[command](7);
            EXPECT_EQ(Status(7), c.after[command]);
            ExpectCommitted();
        }
    }
    // A deleted bookmark is not offered to the dialog: it was never opened for one.
    EXPECT_EQ(ui.BookmarkDialogs().size(), 3u);
}

TEST_F(BookmarkEditingTest, AddingStoresANewMessageOrThemeBookmarkWithTheDialogsValues)
{
    // An existing group, so the first dialog has a name to offer.
    Row(5, u"O"_s, u"Старая"_s);
    // The blanks around the group are trimmed before storing.
    ui.QueueBookmark(ScriptedUiHost::BookmarkTyped{u"  Новая группа "_s, u"про шины"_s});
    const BookmarkResult message = editing.AddBookmark(BookmarkKind::Message, Message(11, 10));
    // An empty group and comment are accepted.
    ui.QueueBookmark(ScriptedUiHost::BookmarkTyped{u""_s, u""_s});
    const BookmarkResult theme = editing.AddBookmark(BookmarkKind::Theme, Message(11, 10));
    ui.QueueBookmark(std::nullopt);
    const BookmarkResult cancelled = editing.AddBookmark(BookmarkKind::Theme, Message(11, 10));

    EXPECT_EQ(message.Outcome, BookmarkOutcome::Changed);
    // New bookmarks get negative ids, here -2 and then -4.
    EXPECT_EQ(message.Id, -2);
    EXPECT_EQ(theme.Outcome, BookmarkOutcome::Changed);
    EXPECT_EQ(theme.Id, -4);
    EXPECT_EQ(cancelled.Outcome, BookmarkOutcome::Cancelled);
    EXPECT_EQ(Count(), 3);
    // A message bookmark stores the message and no theme; a theme bookmark stores theme 10 and no
    // message.
    EXPECT_EQ(Column(u"message_id"_s, -2).toInt(), 11);
    EXPECT_TRUE(Column(u"theme_id"_s, -2).isNull());
    EXPECT_EQ(Column(u"group_name"_s, -2).toString(), u"Новая группа"_s);
    EXPECT_EQ(Column(u"descr"_s, -2).toString(), u"про шины"_s);
    EXPECT_TRUE(Column(u"message_id"_s, -4).isNull());
    EXPECT_EQ(Column(u"theme_id"_s, -4).toInt(), 10);
    EXPECT_EQ(Column(u"descr"_s, -4).toString(), u""_s);
    EXPECT_EQ(Count(u"status = 'N'"_s), 2);
    ExpectCommitted();
    ASSERT_EQ(ui.BookmarkDialogs().size(), 3u);
    EXPECT_EQ(ui.BookmarkDialogs()[0].GroupNames, QStringList{u"Старая"_s});
    // The second dialog also offers the group added by the first call, ahead of the older one.
    EXPECT_EQ(ui.BookmarkDialogs()[1].GroupNames, (QStringList{u"Новая группа"_s, u"Старая"_s}));
    EXPECT_EQ(ui.BookmarkDialogs()[0].Comment, QString());
}

TEST_F(BookmarkEditingTest, MessagesAndThemesNotYetSentCannotBeBookmarked)
{
    // Refused: a message flagged as unsent, a message with a negative id even without the flag,
    // the theme of a flagged message, and theme id 0. Each gets one error box and opens no dialog.
    const struct {
        const char* name;
        BookmarkKind kind;
        MessageRef target;
        const char* says;
    } cases[] = {
        {"unsent message", BookmarkKind::Message, Message(-3, -3, true), "сообщение ещё не отправлено"},
        {"unsent message under a positive number", BookmarkKind::Message, Message(40, 40, true),
         "сообщение ещё не отправлено"},
        {"a temporary number without the flag", BookmarkKind::Message, Message(-3, -3), "сообщение ещё не отправлено"},
        {"theme of an unsent message", BookmarkKind::Theme, Message(-3, -3, true), "тема ещё не отправлена"},
        {"unsent theme under a positive number", BookmarkKind::Theme, Message(40, 40, true),
         "тема ещё не отправлена"},
        {"no theme", BookmarkKind::Theme, Message(11, 0), "тема ещё не отправлена"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.ClearBoxes();
        EXPECT_EQ(editing.AddBookmark(c.kind, c.target).Outcome, BookmarkOutcome::Refused);
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].kind, UiHost::BoxKind::Error);
        EXPECT_TRUE(ui.Boxes()[0].text.contains(QString::fromUtf8(c.says))) << ui.Boxes()[0].text.toStdString();
    }
    EXPECT_EQ(Count(), 0);
    EXPECT_TRUE(ui.BookmarkDialogs().empty());
}

TEST_F(BookmarkEditingTest, ValuesTheColumnsOrTheCodePageCannotHoldKeepTheDialogOpenNamingTheField)
{
    // Each refusal names the field and either its limit or the characters the code page cannot
    // hold.
    const struct {
        const char* name;
        QString group;
        QString comment;
        const char* says;
    } cases[] = {
        {"comment too long", u"G"_s, QString(251, u'ж'), "Комментарий длиннее 250"},
        {"group too long", QString(101, u'г'), u"c"_s, "Группа закладок длиннее 100"},
        {"comment outside the code page", u"G"_s, u"смайл 😀 и 漢"_s, "Комментарий: символы, которых нет в кодировке форума, — 😀 漢"},
        {"group outside the code page", u"Ω-группа"_s, u"c"_s, "Группа закладок: символы, которых нет в кодировке форума, — Ω"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first typed pair is refused and the second, whose comment is the case name, is
        // accepted, so the dialog stays open across the refusal.
        ui.QueueBookmark(ScriptedUiHost::BookmarkTyped{c.group, c.comment});
        ui.QueueBookmark(ScriptedUiHost::BookmarkTyped{u"G"_s, QString::fromUtf8(c.name)});
        const BookmarkResult result = editing.AddBookmark(BookmarkKind::Message, Message(11, 10));
        EXPECT_EQ(result.Outcome, BookmarkOutcome::Changed);
        const auto& dialog = ui.BookmarkDialogs().back();
        ASSERT_EQ(dialog.Refusals.size(), 1u);
        EXPECT_TRUE(dialog.Refusals[0].contains(QString::fromUtf8(c.says))) << dialog.Refusals[0].toStdString();
        // The stored comment is the case name, which shows the second attempt is what was saved.
        EXPECT_EQ(Column(u"descr"_s, result.Id).toString(), QString::fromUtf8(c.name));
    }
    // Exactly at the widths is fine.
    ui.QueueBookmark(ScriptedUiHost::BookmarkTyped{QString(100, u'г'), QString(250, u'ж')});
    EXPECT_EQ(editing.AddBookmark(BookmarkKind::Theme, Message(11, 10)).Outcome, BookmarkOutcome::Changed);
    EXPECT_TRUE(ui.BookmarkDialogs().back().Refusals.empty());
}

TEST_F(BookmarkEditingTest, EditingOffersTheStoredValuesAndABookmarkGoneMeanwhileIsNotRecreated)
{
    // Bound parameters keep the apostrophe in the group intact.
    ExecParams(cdm,
               u"insert into bookmarks (id, message_id, descr, group_name, status) values (7, 11, :D, :G, 'O')"_s,
               {u"было"_s, u"О'Группа"_s}, true);
    ui.QueueBookmark(std::nullopt);
    EXPECT_EQ(editing.EditBookmark(7).Outcome, BookmarkOutcome::Cancelled);
    EXPECT_EQ(Status(7), u"O"_s);
    ASSERT_EQ(ui.BookmarkDialogs().size(), 1u);
    EXPECT_EQ(ui.BookmarkDialogs()[0].Id, 7);
    EXPECT_EQ(ui.BookmarkDialogs()[0].Group, u"О'Группа"_s);
    EXPECT_EQ(ui.BookmarkDialogs()[0].Comment, u"было"_s);

    // An id without a row gives Nothing and opens no dialog.
    EXPECT_EQ(editing.EditBookmark(99).Outcome, BookmarkOutcome::Nothing);
    EXPECT_EQ(ui.BookmarkDialogs().size(), 1u);

    // A refresh deletes it while the dialog is open.
    ui.WhileEditingBookmark([this] { ExecSql(cdm, u"delete from bookmarks where id = 7"_s, true); });
    ui.QueueBookmark(ScriptedUiHost::BookmarkTyped{u"G"_s, u"c"_s});
    // OK is refused with a message, the command ends as cancelled, and the row is not inserted
    // again.
    EXPECT_EQ(editing.EditBookmark(7).Outcome, BookmarkOutcome::Cancelled);
    ASSERT_EQ(ui.BookmarkDialogs().back().Refusals.size(), 1u);
    EXPECT_TRUE(ui.BookmarkDialogs().back().Refusals[0].contains(u"больше нет"_s));
    EXPECT_EQ(Count(), 0);
}

TEST_F(BookmarkEditingTest, OnlyAGroupFieldTheMemberChangedIsTrimmed)
{
    // A group as the server's news may leave it, with blanks around it.
    const struct {
        const char* name;
        QString typedGroup;
        QString storedGroup;
    } cases[] = {
        {"the comment edited alone keeps the bookmark in its group", u" Избранное "_s, u" Избранное "_s},
        {"a group typed anew loses its blanks", u"  Новая "_s, u"Новая"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExecSql(cdm, u"delete from bookmarks"_s, true);
        ExecParams(cdm,
                   u"insert into bookmarks (id, message_id, descr, group_name, status) values (7, 11, 'было', :G, 'O')"_s,
                   {u" Избранное "_s}, true);
        ui.QueueBookmark(ScriptedUiHost::BookmarkTyped{c.typedGroup, u"стало"_s});
        EXPECT_EQ(editing.EditBookmark(7).Outcome, BookmarkOutcome::Changed);
        // A group left as read keeps its blanks, and only a group typed differently is stored
        // trimmed.
        EXPECT_EQ(Column(u"group_name"_s, 7).toString(), c.storedGroup);
        EXPECT_EQ(Column(u"descr"_s, 7).toString(), u"стало"_s);
    }
}

TEST_F(BookmarkEditingTest, RenamingOntoAnExistingGroupMergesTheTwo)
{
    Row(1, u"O"_s, u"A"_s);
    Row(2, u"N"_s, u"A"_s);
    Row(3, u"O"_s, u"B"_s);
    Row(4, u"O"_s, u"C"_s);
    // " B " is trimmed to B and merged. 1 and 2 join 3, with 1 going from O to U and 2 staying N.
    // 3 keeps O because its group did not change, and 4 in group C is untouched.
    EXPECT_EQ(editing.RenameGroup(u"A"_s, u" B "_s).Outcome, BookmarkOutcome::Changed);
    EXPECT_EQ(Count(u"group_name = 'B'"_s), 3);
    EXPECT_EQ(Count(u"group_name = 'A'"_s), 0);
    EXPECT_EQ(Status(1), u"U"_s);
    EXPECT_EQ(Status(2), u"N"_s);
    EXPECT_EQ(Status(3), u"O"_s);
    EXPECT_EQ(Status(4), u"O"_s);
    ExpectCommitted();

    // A name equal to the old one once trimmed does nothing and shows no box; a refused name shows
    // one box and leaves group B as it was.
    const struct {
        const char* name;
        QString to;
        BookmarkOutcome outcome;
        size_t boxes;
    } unchanged[] = {
        {"the same name", u"B"_s, BookmarkOutcome::Nothing, 0},
        {"the same name with blanks", u"  B"_s, BookmarkOutcome::Nothing, 0},
        {"too long", QString(101, u'x'), BookmarkOutcome::Refused, 1},
        {"outside the code page", u"漢"_s, BookmarkOutcome::Refused, 1},
    };
    for (const auto& c : unchanged) {
        SCOPED_TRACE(c.name);
        ui.ClearBoxes();
        EXPECT_EQ(editing.RenameGroup(u"B"_s, c.to).Outcome, c.outcome);
        EXPECT_EQ(ui.Boxes().size(), c.boxes);
        EXPECT_EQ(Count(u"group_name = 'B'"_s), 3);
        EXPECT_EQ(Status(3), u"O"_s);
    }
    // The last refusal names the group field.
    EXPECT_TRUE(ui.Texts().back().contains(u"Группа закладок"_s));
}

TEST_F(BookmarkEditingTest, DeletingAsksFirstAndTakesAMixedSelectionTogether)
{
    Row(-2, u"N"_s);
    Row(8, u"O"_s);
    // Answering No cancels with nothing changed.
    ui.QueueAnswer(UiHost::Button::No);
    EXPECT_EQ(editing.DeleteBookmarks({-2, 8}).Outcome, BookmarkOutcome::Cancelled);
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Status(8), u"O"_s);

    ui.QueueAnswer(UiHost::Button::Yes);
    EXPECT_EQ(editing.DeleteBookmarks({-2, 8}).Outcome, BookmarkOutcome::Changed);
    // -2 had status N and is removed, while 8 had O and is only marked D.
    EXPECT_EQ(Status(-2), std::nullopt);
    EXPECT_EQ(Status(8), u"D"_s);
    ExpectCommitted();
    // Two boxes, one confirmation per call.
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[0].text, u"Удалить закладку?"_s);
    EXPECT_EQ(ui.Boxes()[0].kind, UiHost::BoxKind::Warning);
    EXPECT_EQ(ui.Boxes()[0].buttons, UiHost::Buttons::YesNo);

    // An empty selection does nothing and asks nothing.
    EXPECT_EQ(editing.DeleteBookmarks({}).Outcome, BookmarkOutcome::Nothing);
    EXPECT_EQ(ui.Boxes().size(), 2u);
}

TEST_F(BookmarkEditingTest, NoCommandTouchesTheStoreWhileARefreshRuns)
{
    Row(7, u"O"_s, u"A"_s);
    {
        // The hold lasts to the end of this block, and every command tried inside it is stopped.
        const RefreshGuard::Hold hold(refreshing);
        const struct {
            const char* name;
            std::function<BookmarkResult()> run;
        } cases[] = {
            {"add", [&] { return editing.AddBookmark(BookmarkKind::Message, Message(11, 10)); }},
            {"edit", [&] { return editing.EditBookmark(7); }},
            {"move", [&] { return editing.MoveBookmarks({7}, u"B"_s); }},
            {"rename", [&] { return editing.RenameGroup(u"A"_s, u"B"_s); }},
            {"delete", [&] { return editing.DeleteBookmarks({7}); }},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(c.run().Outcome, BookmarkOutcome::RefreshRunning);
        }
    }
    EXPECT_TRUE(ui.BookmarkDialogs().empty());
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Status(7), u"O"_s);
    EXPECT_EQ(Column(u"group_name"_s, 7).toString(), u"A"_s);

    // A refresh that starts while the dialog is open: OK is refused and what was typed stays.
    std::optional<RefreshGuard::Hold> later;
    // The callback runs while the dialog is open and takes a hold that lasts to the end of the
    // test.
    ui.WhileEditingBookmark([&] { later.emplace(refreshing); });
    ui.QueueBookmark(ScriptedUiHost::BookmarkTyped{u"B"_s, u"новое"_s});
    EXPECT_EQ(editing.EditBookmark(7).Outcome, BookmarkOutcome::Cancelled);
    ASSERT_EQ(ui.BookmarkDialogs().back().Refusals.size(), 1u);
    EXPECT_TRUE(ui.BookmarkDialogs().back().Refusals[0].contains(u"Идёт обновление"_s));
    EXPECT_EQ(Column(u"group_name"_s, 7).toString(), u"A"_s);
}

} // namespace
} // namespace brevanto::test
