/*
 * Exercises the board window's bookmarks tab through its widgets and the bookmarks table. Each
 * test writes rows straight into the session database with Bookmark and calls Show to open and lay
 * out the window. It then drives the group tree and bookmark list with selections, synthetic keys
 * and drag-and-drop events, and checks both the widgets and the stored group_name and status
 * columns. The fixture's readers turn the tree and list into plain label and id lists, so
 * expectations compare simple values. A standalone test at the end drives the bookmark edit dialog
 * alone, where the request's Accept callback decides whether OK closes it.
 */
#include "BoardWindowFixture.h"
#include "RecordingBrowser.h"

#include "core/board/TreeNodeRecord.h"
#include "core/sync/SyncEngine.h"
#include "core/work/RefreshGuard.h"
#include "gui/board/ForumLinkCommands.h"
#include "gui/bookmarks/BookmarkDragData.h"
#include "gui/bookmarks/BookmarkGroupTree.h"
#include "gui/bookmarks/BookmarkList.h"
#include "gui/bookmarks/BookmarksTab.h"
#include "gui/bookmarks/TfmBookmarkEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>

using namespace brevanto;
using namespace brevanto::test;
using namespace Qt::StringLiterals;

namespace {

// Fixture over BoardWindowTest that seeds bookmark rows and reads the tab's widgets by object
// name. The RecordingBrowser is handed to the view's link commands in Show, so the addresses the
// tab asks to open can be read back through Opened.
class BookmarksTabTest : public BoardWindowTest {
protected:
    // Messages 3 (a theme), 5 (a theme) and 9 (an answer in theme 5).
    void AddMessages()
    {
        // The minutes-ago values give the messages distinct ages, with 3 the oldest and 9 the
        // newest.
        db.Add({{.id = 3, .author = "anna", .minutesAgo = 300},
                {.id = 5, .author = "ivan", .minutesAgo = 200},
                {.id = 9, .parent = 5, .theme = 5, .text = "<B>девять</B>", .author = "petr", .minutesAgo = 100}});
    }
    // A missing message or theme id becomes a null QVariant, so a row can point at a message, a
    // theme or neither. The defaults, status "O" and comment "c", are what the column test expects
    // for rows that do not override them.
    void Bookmark(int id, const QString& group, std::optional<int> message, std::optional<int> theme,
                  const char* status = "O", const QString& comment = u"c"_s)
    {
        ExecParams(session.Data(),
                   u"insert into bookmarks (id, message_id, theme_id, descr, group_name, status) "
                   "values (:ID, :M, :T, :D, :G, :S)"_s,
                   {id, message ? QVariant(*message) : QVariant(), theme ? QVariant(*theme) : QVariant(), comment,
                    group, QString::fromLatin1(status)},
                   true);
    }
    void Show()
    {
        // Open comes first because the view and window used on the following lines belong to the
        // opened board window.
        Open();
        view->Links().SetBrowser(browser);
        window->resize(1000, 700);
        window->show();
        // Lets the show and resize settle before tests read widget state, such as the item
        // rectangles that Drop aims at.
        QCoreApplication::processEvents();
    }
    // Tests that open a theme later expect the board page to become current again, so they make
    // the bookmarks page current first.
    void ShowBookmarksTab() { Widget<QTabWidget>("pcBoard")->setCurrentWidget(Widget<QWidget>("tsBookmarks")); }

    [[nodiscard]] BookmarkGroupTree* Groups() const { return Widget<BookmarkGroupTree>("tvBookmarkGroups"); }
    [[nodiscard]] BookmarkList* List() const { return Widget<BookmarkList>("lvBookmarks"); }
    [[nodiscard]] BookmarksTab& Tab() const { return view->Bookmarks(); }
    [[nodiscard]] Activity Current() const { return activity.Current(); }

    [[nodiscard]] QStringList GroupLabels() const
    {
        QStringList labels;
        for (int i = 0; i < Groups()->topLevelItemCount(); ++i)
            labels << Groups()->topLevelItem(i)->text(0);
        return labels;
    }
    [[nodiscard]] QString ShownGroup() const
    {
        // "(none)" tells a missing current item apart from the group with the empty name, whose
        // label is "".
        return Groups()->currentItem() ? Groups()->currentItem()->text(0) : u"(none)"_s;
    }
    [[nodiscard]] QList<int> ListedIds() const
    {
        QList<int> ids;
        for (int i = 0; i < List()->topLevelItemCount(); ++i)
            ids << BookmarkList::IdOf(List()->topLevelItem(i));
        return ids;
    }
    [[nodiscard]] QTreeWidgetItem* GroupNode(const QString& label) const
    {
        for (int i = 0; i < Groups()->topLevelItemCount(); ++i) {
            if (Groups()->topLevelItem(i)->text(0) == label)
                return Groups()->topLevelItem(i);
        }
        return nullptr;
    }
    // The current group decides which bookmarks the list holds, so ListedIds reflects the last
    // call.
    void ShowGroup(const QString& label) { Groups()->setCurrentItem(GroupNode(label)); }
    void SelectListed(std::initializer_list<int> ids)
    {
        List()->clearSelection();
        for (int i = 0; i < List()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = List()->topLevelItem(i);
            if (std::find(ids.begin(), ids.end(), BookmarkList::IdOf(item)) != ids.end()) {
                item->setSelected(true);
                // NoUpdate moves the current item without touching the selection, so earlier
                // matches stay selected and the last matching row ends up current.
                List()->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
            }
        }
    }
    // Reads the table itself, so expectations see what was stored rather than what the list shows.
    [[nodiscard]] QString Status(int id)
    {
        return QueryValue(session.Data(), u"select status from bookmarks where id = %1"_s.arg(id)).toString();
    }
    [[nodiscard]] QString GroupOf(int id)
    {
        return QueryValue(session.Data(), u"select group_name from bookmarks where id = %1"_s.arg(id)).toString();
    }
    // sendEvent delivers the press and release directly to the target, so it need not hold the
    // focus.
    static void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString& text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(target, &release);
    }
    // Drops the data on the group's node as a mouse would; whether the tree took it.
    bool Drop(const QString& group, const QMimeData& data)
    {
        QTreeWidgetItem* node = GroupNode(group);
        EXPECT_NE(node, nullptr) << group.toStdString();
        // Aims at the centre of the node's rectangle, so the node must be laid out and visible,
        // which Show's resize and processEvents provide.
        const QPoint at = Groups()->visualItemRect(node).center();
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        // Enter and move come before the drop, as in a real drag, so the tree's drag handling runs
        // in order before it decides on the drop.
        QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Groups()->viewport(), &enter);
        QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Groups()->viewport(), &move);
        QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Groups()->viewport(), &drop);
        QCoreApplication::processEvents();
        return drop.isAccepted();
    }
    // What the list gives a drag of its selected rows.
    [[nodiscard]] std::unique_ptr<QMimeData> DragOfSelection() const
    {
        // selectedIndexes holds one index per column of each selected row, yet the test below
        // expects each id only once in the payload. The caller owns the returned object, hence the
        // unique_ptr.
        return std::unique_ptr<QMimeData>(List()->model()->mimeData(List()->selectionModel()->selectedIndexes()));
    }

    RecordingBrowser browser;
};

// Bookmark 4 is the only row with status "D" and the only one in group C, and C never appears
// among the labels. The empty group name sorts before A.
TEST_F(BookmarksTabTest, GroupsShowInNameOrderEmptyFirstAndARefillKeepsTheMembersPlace)
{
    AddMessages();
    Bookmark(1, u"B"_s, 3, std::nullopt);
    Bookmark(2, u"A"_s, 5, std::nullopt);
    Bookmark(3, u""_s, 9, std::nullopt);
    Bookmark(4, u"C"_s, 9, std::nullopt, "D");
    Bookmark(5, u"B"_s, 9, std::nullopt);
    Show();
    EXPECT_EQ(GroupLabels(), (QStringList{u""_s, u"A"_s, u"B"_s}));
    EXPECT_EQ(ShownGroup(), u""_s) << "the first group shows at first";
    EXPECT_EQ(ListedIds(), QList<int>{3});

    ShowGroup(u"B"_s);
    EXPECT_EQ(ListedIds(), (QList<int>{1, 5}));
    // Each refill must keep group B shown and bookmark 5 both current and the only selection. The
    // second refill moves bookmark 2 out of A into the new group A2, which then replaces A among
    // the labels.
    const struct {
        const char* name;
        std::function<void()> refill;
    } refills[] = {
        {"a bookmark exchange", [&] { relay.FillBookmarkGroups(); }},
        {"a change elsewhere", [&] { Tab().MoveToGroup({2}, u"A2"_s); }},
    };
    for (const auto& c : refills) {
        SCOPED_TRACE(c.name);
        ShowGroup(u"B"_s);
        SelectListed({5});
        c.refill();
        EXPECT_EQ(ShownGroup(), u"B"_s);
        EXPECT_EQ(ListedIds(), (QList<int>{1, 5}));
        ASSERT_NE(List()->currentItem(), nullptr);
        EXPECT_EQ(BookmarkList::IdOf(List()->currentItem()), 5);
        ASSERT_EQ(List()->selectedItems().size(), 1);
        EXPECT_EQ(BookmarkList::IdOf(List()->selectedItems().constFirst()), 5);
        // The edit command depends on the chosen bookmark, so it being enabled shows the tab's
        // state was restored along with the list.
        EXPECT_TRUE(Tab().miEditBookmark()->isEnabled()) << "the commands follow the bookmark chosen";
    }
    EXPECT_EQ(GroupLabels(), (QStringList{u""_s, u"A2"_s, u"B"_s}));

    // With every B row gone the shown group no longer exists, and the fill falls back to the first
    // group, the empty-named one holding bookmark 3.
    ExecSql(session.Data(), u"delete from bookmarks where group_name = 'B'"_s, true);
    Tab().FillBookmarkGroups();
    EXPECT_EQ(ShownGroup(), u""_s) << "a group gone: the first shows";
    EXPECT_EQ(ListedIds(), QList<int>{3});

    // With the table empty, both the group tree and the list end up with no rows.
    ExecSql(session.Data(), u"delete from bookmarks"_s, true);
    Tab().FillBookmarkGroups();
    EXPECT_EQ(Groups()->topLevelItemCount(), 0);
    EXPECT_EQ(List()->topLevelItemCount(), 0);
}

TEST_F(BookmarksTabTest, MessageBookmarksComeFirstThenThemesEachRowWithItsColumns)
{
    AddMessages();
    Bookmark(20, u"G"_s, std::nullopt, 5, "O", u"тема пять"_s);
    Bookmark(21, u"G"_s, 9, std::nullopt, "N", u"О'Брайен"_s);
    Bookmark(22, u"G"_s, 3, std::nullopt, "U");
    // Message 404 is never added by AddMessages, so this row has no subject, author or date, only
    // its comment.
    Bookmark(23, u"G"_s, 404, std::nullopt);
    Show();
    // The three message bookmarks come before theme bookmark 20, even though 20 has the lowest id.
    EXPECT_EQ(ListedIds(), (QList<int>{22, 21, 23, 20}));
    const struct {
        const char* name;
        int row;
        QStringList columns;
    } cases[] = {
        {"message", 1, {u"Сообщение"_s, u"subject 9"_s, u"petr"_s, u"О'Брайен"_s}},
        {"theme", 3, {u"Тема"_s, u"subject 5"_s, u"ivan"_s, u"тема пять"_s}},
        {"message the copy lacks", 2, {u"Сообщение"_s, u""_s, u""_s, u"c"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QTreeWidgetItem* item = List()->topLevelItem(c.row);
        for (int column = 0; column < c.columns.size(); ++column) {
            EXPECT_EQ(item->text(column), c.columns.at(column)) << column;
            // Every checked column of these rows is underlined, for the missing message as well as
            // the found ones.
            EXPECT_TRUE(item->font(column).underline()) << column;
        }
    }
    // Column 4 is the date: it is empty for the missing message 404 and filled for message 9.
    EXPECT_TRUE(List()->topLevelItem(2)->text(4).isEmpty());
    EXPECT_FALSE(List()->topLevelItem(1)->text(4).isEmpty());
    const QStringList headers{u"Тип"_s, u"Заголовок"_s, u"Автор"_s, u"Комментарий"_s, u"Дата"_s};
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(List()->headerItem()->text(column), headers.at(column));
}

TEST_F(BookmarksTabTest, BookmarksDraggedOntoAnotherGroupMoveThereAndTheShownGroupRefusesThem)
{
    AddMessages();
    Bookmark(1, u"A"_s, 3, std::nullopt, "O");
    // Bookmark -2 has status "N" while 1 and 2 have "O". The drop below turns 1 to "U" but leaves
    // -2 at "N".
    Bookmark(-2, u"A"_s, 9, std::nullopt, "N");
    Bookmark(2, u"A"_s, 5, std::nullopt, "O");
    Bookmark(3, u"Б'Д"_s, std::nullopt, 5, "O");
    Show();
    ShowBookmarksTab();
    ShowGroup(u"A"_s);
    SelectListed({1, -2});
    const std::unique_ptr<QMimeData> drag = DragOfSelection();
    EXPECT_EQ(DraggedBookmarks(drag.get()), (QList<qint32>{1, -2}));

    // A drop onto the group already shown is refused and changes nothing in the table.
    EXPECT_FALSE(Drop(u"A"_s, *drag));
    EXPECT_EQ(GroupOf(1), u"A"_s);
    // Plain text without the bookmark payload is refused, even on a different group.
    QMimeData foreign;
    foreign.setText(u"1"_s);
    EXPECT_FALSE(Drop(u"Б'Д"_s, foreign));
    EXPECT_EQ(GroupOf(1), u"A"_s);

    // The group name containing an apostrophe must reach the table unchanged. Only the dragged
    // rows 1 and -2 move, and bookmark 2 stays in A.
    EXPECT_TRUE(Drop(u"Б'Д"_s, *drag));
    EXPECT_EQ(GroupOf(1), u"Б'Д"_s);
    EXPECT_EQ(GroupOf(-2), u"Б'Д"_s);
    EXPECT_EQ(GroupOf(2), u"A"_s);
    EXPECT_EQ(Status(1), u"U"_s);
    EXPECT_EQ(Status(-2), u"N"_s);
    // The shown group stays A after the move; it just loses the moved rows.
    EXPECT_EQ(ShownGroup(), u"A"_s);
    EXPECT_EQ(ListedIds(), QList<int>{2});
    ShowGroup(u"Б'Д"_s);
    EXPECT_EQ(ListedIds(), (QList<int>{1, -2, 3}));
}

TEST_F(BookmarksTabTest, OpeningAMessageShowsItReadOnlyAndAThemeShowsItAloneUntilReturn)
{
    AddMessages();
    Bookmark(1, u""_s, 9, std::nullopt);
    Bookmark(2, u""_s, std::nullopt, 5);
    Bookmark(3, u""_s, 404, std::nullopt);
    Show();
    ShowBookmarksTab();
    // The search command is disabled while the bookmarks page is current.
    EXPECT_FALSE(Actions().aSearch->isEnabled());

    SelectListed({1});
    Key(List(), Qt::Key_Return);
    ASSERT_EQ(ui.MessageViews().size(), 1u);
    const auto& view9 = ui.MessageViews().back();
    EXPECT_EQ(view9.Subject, u"subject 9"_s);
    EXPECT_EQ(view9.Text, u"<B>девять</B>"_s);
    EXPECT_TRUE(view9.AuthorLine.startsWith(u"petr, "_s)) << view9.AuthorLine.toStdString();
    // Comparing lengths with the date pattern checks the author line's format without pinning the
    // actual time.
    EXPECT_EQ(view9.AuthorLine.size(), QStringLiteral("petr, dd-MM-yyyy hh:mm:ss").size());
    EXPECT_EQ(Current(), Activity::Idle);

    // A message the copy lacks goes to the forum's page in the browser.
    SelectListed({3});
    // Emitting the signal directly stands in for a mouse double click on the current row.
    emit List()->itemDoubleClicked(List()->currentItem(), 0);
    EXPECT_EQ(ui.MessageViews().size(), 1u);
    ASSERT_EQ(browser.Opened().size(), 1u);
    EXPECT_EQ(browser.Opened()[0], u"http://forum.lunoskar.ru/cgi-bin/board/msg_view.pl?id=404"_s);

    // While a refresh runs the theme stays where it is.
    SelectListed({2});
    {
        // While the guard is held, opening the theme does nothing except write the refresh notice
        // into the tab's status panel.
        const RefreshGuard::Hold hold(session.Sync().Refreshing());
        Tab().lvBookmarksDblClick();
        EXPECT_EQ(Current(), Activity::Idle);
        EXPECT_EQ(window->sbMain()->PanelText(BookmarksTab::kStatusPanel), BookmarkEditing::RefreshRunningText());
    }
    ShowBookmarksTab();
    SelectListed({2});
    Tab().lvBookmarksDblClick();
    // Opening a theme bookmark switches to the board page and shows only theme 5, so message 3 has
    // no line. The search action becomes the way back, and triggering it restores the full board
    // with message 3.
    EXPECT_EQ(Current(), Activity::SingleTheme);
    EXPECT_EQ(Widget<QTabWidget>("pcBoard")->currentWidget(), Widget<QWidget>("tsBoard"));
    EXPECT_EQ(Page().PageThemes(), QVector<int>{5});
    EXPECT_NE(Line(9), nullptr);
    EXPECT_EQ(Line(3), nullptr);
    EXPECT_EQ(Actions().aSearch->text(), u"Вернуться"_s);
    ASSERT_TRUE(Actions().aSearch->isEnabled());
    Actions().aSearch->trigger();
    EXPECT_EQ(Current(), Activity::Idle);
    EXPECT_EQ(Actions().aSearch->text(), u"Поиск"_s);
    EXPECT_NE(Line(3), nullptr);
}

TEST_F(BookmarksTabTest, CopyLinkPutsTheForumAddressUnderTheHostSettingOnTheClipboard)
{
    AddMessages();
    Bookmark(1, u""_s, 123, std::nullopt);
    Bookmark(2, u""_s, std::nullopt, 5);
    Show();
    // The host is set after Show, so the address is built from the setting in force at copy time.
    settings.Host = u"mirror.example.net"_s;
    const struct {
        const char* name;
        int id;
        std::function<void()> copy;
        QString expected;
    } cases[] = {
        {"message, from the menu", 1, [&] { Tab().miBookmarkLink()->trigger(); },
         u"http://mirror.example.net/cgi-bin/board/msg_view.pl?id=123"_s},
        {"theme, by Ctrl+C", 2, [&] { Key(List(), Qt::Key_C, Qt::ControlModifier); },
         u"http://mirror.example.net/cgi-bin/board/messages.pl?Theme=5"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeding the clipboard makes a copy that did nothing distinguishable from one that wrote
        // the same text.
        QGuiApplication::clipboard()->setText(u"before"_s);
        SelectListed({c.id});
        c.copy();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.expected);
    }
    // Nothing chosen: the clipboard is left alone.
    QGuiApplication::clipboard()->setText(u"before"_s);
    List()->clearSelection();
    Tab().miBookmarkLinkClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"before"_s);
}

TEST_F(BookmarksTabTest, TheListMenuIsEnabledExactlyWhileABookmarkIsSelected)
{
    AddMessages();
    Bookmark(1, u""_s, 3, std::nullopt);
    Show();
    // Four entries: edit, delete, a separator and copy link. The separator is skipped when reading
    // the enabled states.
    const QList<QAction*> items = Tab().meBookmarksPopup()->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), u"Редактировать"_s);
    EXPECT_EQ(items[1]->text(), u"Удалить"_s);
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3]->text(), u"Копировать ссылку"_s);
    const auto enabled = [&] {
        // The popup handler runs before each reading, since the expectations follow what it sets
        // for the current selection.
        Tab().meBookmarksPopupPopup();
        return std::vector<bool>{items[0]->isEnabled(), items[1]->isEnabled(), items[3]->isEnabled()};
    };
    List()->clearSelection();
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false}));
    SelectListed({1});
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true}));
    // After emptying the table and refilling, nothing can be selected, so all three items go
    // disabled again.
    ExecSql(session.Data(), u"delete from bookmarks"_s, true);
    Tab().FillBookmarkGroups();
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false}));
}

TEST_F(BookmarksTabTest, KeysDeleteEditAndRenameAsTheMenuDoes)
{
    AddMessages();
    Bookmark(1, u"A"_s, 3, std::nullopt, "O");
    Bookmark(-2, u"A"_s, 9, std::nullopt, "N");
    Bookmark(2, u"B"_s, 5, std::nullopt, "O");
    Show();
    ShowBookmarksTab();
    ShowGroup(u"A"_s);

    SelectListed({1});
    // The queued answer fills the edit dialog that F2 opens, keeping group A and giving the new
    // comment. The edited bookmark's status moves from "O" to "U".
    ui.QueueBookmark(ScriptedUiHost::BookmarkTyped{u"A"_s, u"новый"_s});
    Key(List(), Qt::Key_F2);
    EXPECT_EQ(QueryValue(session.Data(), u"select descr from bookmarks where id = 1"_s).toString(), u"новый"_s);
    EXPECT_EQ(Status(1), u"U"_s);

    ShowGroup(u"A"_s);
    SelectListed({1, -2});
    // Yes answers the delete question. Bookmark 1 (status "O") is kept but marked "D", while -2
    // (status "N") is removed from the table. With A left empty, only B remains.
    ui.QueueAnswer(UiHost::Button::Yes);
    Key(List(), Qt::Key_Delete);
    EXPECT_EQ(ui.Texts().back(), u"Удалить закладку?"_s);
    EXPECT_EQ(Status(1), u"D"_s);
    EXPECT_EQ(QueryValue(session.Data(), u"select count(*) from bookmarks where id = -2"_s).toInt(), 0);
    EXPECT_EQ(GroupLabels(), QStringList{u"B"_s});

    // F2 on a group edits its name in place; the new name is stored once the editor closes.
    Bookmark(3, u"C"_s, 3, std::nullopt, "N");
    Tab().FillBookmarkGroups();
    Groups()->setFocus();
    ShowGroup(u"C"_s);
    Key(Groups(), Qt::Key_F2);
    // The in-place editor is a child of the tree's viewport once F2 starts editing the current
    // group.
    auto* editor = Groups()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(u"B"_s);
    Key(editor, Qt::Key_Return);
    // The delegate commits the label at the next turn of the queue, and the rename follows at the one after.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(GroupOf(3), u"B"_s);
    EXPECT_EQ(Status(3), u"N"_s);
    EXPECT_EQ(GroupLabels(), QStringList{u"B"_s});
    EXPECT_EQ(ListedIds(), (QList<int>{3, 2}));
}

TEST_F(BookmarksTabTest, ARenameTheStoreRefusesPutsTheLabelBack)
{
    AddMessages();
    Bookmark(1, u"A"_s, 3, std::nullopt);
    Show();
    // The store refuses this name: the row keeps group A, the label stays A, and the message shown
    // names the bookmark group.
    EXPECT_EQ(Tab().RenameGroup(u"A"_s, u"漢字"_s).Outcome, BookmarkOutcome::Refused);
    EXPECT_EQ(GroupOf(1), u"A"_s);
    EXPECT_EQ(GroupLabels(), QStringList{u"A"_s});
    EXPECT_TRUE(ui.Texts().back().contains(u"Группа закладок"_s));
}

TEST_F(BookmarksTabTest, TheTreesAddCommandsBookmarkTheCurrentLineAndTheTabShowsIt)
{
    AddMessages();
    Show();
    EXPECT_EQ(Actions().aBookmarkAddMessage->statusTip(), u"Добавить сообщение в закладки"_s);
    EXPECT_EQ(Actions().aBookmarkAddTheme->statusTip(), u"Добавить тему в закладки"_s);
    EXPECT_TRUE(Actions().aBookmarkAddMessage->shortcut().isEmpty());
    // Making message 9 the current line enables both add commands, since the line is a message
    // inside theme 5.
    Tree()->setCurrentItem(Line(9));
    QCoreApplication::processEvents();
    ASSERT_TRUE(Actions().aBookmarkAddMessage->isEnabled());
    ASSERT_TRUE(Actions().aBookmarkAddTheme->isEnabled());

    ui.QueueBookmark(ScriptedUiHost::BookmarkTyped{u"Шины"_s, u"Летние, 'R16'"_s});
    Actions().aBookmarkAddMessage->trigger();
    ui.QueueBookmark(ScriptedUiHost::BookmarkTyped{u"Шины"_s, u""_s});
    Actions().aBookmarkAddTheme->trigger();
    EXPECT_EQ(GroupLabels(), QStringList{u"Шины"_s});
    // The two new bookmarks get the ids -2 and -4, both negative. The message bookmark is listed
    // first and carries the comment typed for it.
    EXPECT_EQ(ListedIds(), (QList<int>{-2, -4}));
    EXPECT_EQ(List()->topLevelItem(0)->text(3), u"Летние, 'R16'"_s);
    EXPECT_EQ(List()->topLevelItem(1)->text(1), u"subject 5"_s);

    // While a refresh runs the command says why it did nothing.
    {
        const RefreshGuard::Hold hold(session.Sync().Refreshing());
        Actions().aBookmarkAddMessage->trigger();
        EXPECT_EQ(window->sbMain()->PanelText(BookmarksTab::kStatusPanel), BookmarkEditing::RefreshRunningText());
    }
    // Only the two dialogs from before the refresh exist, because the blocked command opened none.
    EXPECT_EQ(ui.BookmarkDialogs().size(), 2u);
}

TEST(BookmarkDialog, OkKeepsTheDialogOpenWithTheReasonUntilTheValuesAreKept)
{
    int accepts = 0;
    BookmarkDialogRequest request;
    request.Comment = u"было"_s;
    request.Group = u"Б"_s;
    request.GroupNames = {u""_s, u"А"_s, u"Б"_s};
    request.Accept = [&](const QString& group, const QString& comment) {
        ++accepts;
        // Accept returns an error text for comments longer than five characters, with the group
        // appended, and an empty string to let the dialog close.
        return comment.size() > 5 ? u"Комментарий длиннее 5 символов"_s + group : QString();
    };
    TfmBookmarkEdit dialog(request);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), u"Закладка"_s);
    auto* group = dialog.findChild<QComboBox*>(u"cbGroupName"_s);
    auto* comment = dialog.findChild<QLineEdit*>(u"edDescription"_s);
    auto* problem = dialog.findChild<QLabel*>(u"laProblem"_s);
    auto* ok = dialog.findChild<QPushButton*>(u"bbOk"_s);
    ASSERT_TRUE(group && comment && problem && ok);
    EXPECT_TRUE(group->isEditable());
    EXPECT_EQ(group->completer(), nullptr);
    EXPECT_EQ(group->count(), 3);
    EXPECT_EQ(group->currentText(), u"Б"_s);
    EXPECT_EQ(comment->text(), u"было"_s);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_FALSE(problem->isVisible());

    comment->setText(u"слишком длинный"_s);
    group->setEditText(u" Новая"_s);
    ok->click();
    EXPECT_TRUE(dialog.isVisible());
    // A refused OK keeps the dialog open, with result still Rejected, and shows the callback's
    // text in laProblem without clearing the comment.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(problem->isVisible());
    EXPECT_EQ(problem->text(), u"Комментарий длиннее 5 символов Новая"_s);
    EXPECT_EQ(comment->text(), u"слишком длинный"_s);

    comment->setText(u"ok"_s);
    ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(accepts, 2);
    // Accept was called for both OK presses, and the group keeps its leading blank exactly as
    // typed.
    EXPECT_EQ(dialog.Group(), u" Новая"_s);
    EXPECT_EQ(dialog.Comment(), u"ok"_s);
}

} // namespace
