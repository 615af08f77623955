/*
 * Checks the board tree view: how a page of themes is laid out with empty separator lines and
 * icons, which line becomes current and read after a build, double-click expansion, single-theme
 * and search-result pages, focus changes that must not pick a line, reply chains thousands of
 * levels deep, column width and sideways scrolling for long lines, and the tree's context menu
 * together with the commands that follow the board tab. Each test fills the local database through
 * the fixture, opens the window and builds pages through Page(). StackLimit is a scoped guard that
 * lowers the soft stack limit and puts the saved limits back when it goes out of scope.
 */
#include "BoardWindowFixture.h"

#include "core/board/BoardSelection.h"
#include "core/board/PageTree.h"
#include "gui/board/BoardTreeView.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTextBrowser>

#include <sys/resource.h>

using namespace brevanto;
using namespace brevanto::test;

namespace {

class BoardTree : public BoardWindowTest {};

} // namespace

TEST_F(BoardTree, PageOfThemesWithSeparatorsSelectsAndReadsTheFirstLine)
{
    // Theme 1 (100 minutes old) sorts before theme 10 (200 minutes old); message 2 has empty text
    // but has a reply.
    db.Add({
        {.id = 1, .readed = "F", .minutesAgo = 100},
        {.id = 2, .parent = 1, .theme = 1, .readed = "F", .text = ""},
        {.id = 3, .parent = 2, .theme = 1},
        {.id = 10, .readed = "F", .minutesAgo = 200},
    });
    Open();
    Page().BuildPage(0);

    EXPECT_EQ(Page().PageThemes(), (QVector<int>{1, 10}));
    // Four top-level lines: root 1, a separator, root 10, a separator, so the separators sit at
    // indexes 1 and 3.
    ASSERT_EQ(Tree()->topLevelItemCount(), 4);
    for (int i : {1, 3}) {
        QTreeWidgetItem* separator = Tree()->topLevelItem(i);
        EXPECT_EQ(RecordOf(separator), nullptr);
        EXPECT_TRUE(separator->text(0).isEmpty());
        EXPECT_EQ(AsBoardItem(separator)->IconIndex(), TreeIcon::None);
        EXPECT_TRUE(separator->icon(0).isNull());
    }
    EXPECT_EQ(SelectedId(), 1);
    EXPECT_EQ(db.Readed(1), QStringLiteral("T"));
    EXPECT_EQ(UnreadPanel(), QStringLiteral("Непрочитанных: 2"));
    EXPECT_EQ(Widget<QLabel>("laSubj")->text(), Tree()->topLevelItem(0)->text(0));
    EXPECT_TRUE(Actions().aNavigationNextUnread->isEnabled());

    // The empty message with a reply: a hollow circle while open, a hollow plus when closed.
    auto* empty = AsBoardItem(Line(2));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isExpanded());
    EXPECT_EQ(empty->IconIndex(), TreeIcon::HollowCircle);
    empty->setExpanded(false);
    EXPECT_EQ(empty->IconIndex(), TreeIcon::HollowPlus);
    empty->setExpanded(true);
    EXPECT_EQ(empty->IconIndex(), TreeIcon::HollowCircle);
    EXPECT_EQ(AsBoardItem(Line(3))->IconIndex(), TreeIcon::FilledCircle);
    Line(3)->setExpanded(false);
    EXPECT_EQ(AsBoardItem(Line(3))->IconIndex(), TreeIcon::FilledCircle) << "a line without replies keeps its circle";
}

TEST_F(BoardTree, StayOnSelectedAndExplicitSelection)
{
    db.Add({{.id = 1, .minutesAgo = 100}, {.id = 2, .parent = 1, .theme = 1}, {.id = 10, .minutesAgo = 200}});
    Open();
    // A nonzero argument to BuildPage makes that line current, while 0 keeps the current line
    // because StayOnSelected is on.
    settings.StayOnSelected = true;
    Page().BuildPage(0);
    Tree()->setCurrentItem(Line(10));
    Page().BuildPage(0);
    EXPECT_EQ(SelectedId(), 10);
    Page().BuildPage(2);
    EXPECT_EQ(SelectedId(), 2);

    // The selected message gone from the page: nothing selected, the pane keeps its text.
    const QString shown = Widget<QLabel>("laSubj")->text();
    ExecSql(db.cdm, QStringLiteral("delete from messages where id = 2"), true);
    Page().BuildPage(0);
    // The kept line no longer exists, so nothing becomes current, and the pane is left as it was.
    EXPECT_EQ(Tree()->currentItem(), nullptr);
    EXPECT_EQ(Widget<QLabel>("laSubj")->text(), shown);

    // With StayOnSelected off, a rebuild goes back to the first line, 1, whatever line was current
    // before.
    settings.StayOnSelected = false;
    Tree()->setCurrentItem(Line(10));
    Page().BuildPage(0);
    EXPECT_EQ(SelectedId(), 1);
}

TEST_F(BoardTree, DoubleClickOnARootMakesTheWholeThemeFollow)
{
    db.Add({
        {.id = 1},
        {.id = 2, .parent = 1, .theme = 1},
        {.id = 3, .parent = 2, .theme = 1},
        {.id = 4, .parent = 3, .theme = 1},
    });
    Open();
    settings.CollapseThemesOnly = true;
    Page().BuildPage(0);
    Line(3)->setExpanded(false);

    Tree()->setCurrentItem(Line(1));
    // On a root with CollapseThemesOnly, the double-click closes the root and its replies, not
    // just the root.
    view->Tree().tvBoardDblClick(Line(1));
    EXPECT_FALSE(Line(1)->isExpanded());
    EXPECT_FALSE(Line(2)->isExpanded());
    view->Tree().tvBoardDblClick(Line(1));
    EXPECT_TRUE(Line(2)->isExpanded());
    EXPECT_TRUE(Line(3)->isExpanded()) << "the whole theme opens";

    // A reply line only toggles itself.
    Tree()->setCurrentItem(Line(2));
    view->Tree().tvBoardDblClick(Line(2));
    EXPECT_FALSE(Line(2)->isExpanded());
    EXPECT_TRUE(Line(3)->isExpanded());
}

TEST_F(BoardTree, SingleThemeAndSearchPage)
{
    db.Add({{.id = 1, .minutesAgo = 100}, {.id = 2, .parent = 1, .theme = 1}, {.id = 10, .minutesAgo = 200}});
    Open();
    Page().BuildPage(0);
    // The single-theme page holds theme 10's root and a separator, counts as page 1, and makes no
    // line current.
    Page().ShowSingleTheme(10);
    EXPECT_EQ(activity.Current(), Activity::SingleTheme);
    EXPECT_EQ(Actions().aSearch->text(), QStringLiteral("Вернуться"));
    EXPECT_EQ(Tree()->topLevelItemCount(), 2);
    EXPECT_EQ(Tree()->currentItem(), nullptr);
    EXPECT_EQ(Page().CurrentPage(), 1);
    // An id not present locally gives an empty tree rather than an error.
    Page().ShowSingleTheme(555);
    EXPECT_EQ(Tree()->topLevelItemCount(), 0) << "a theme not in the local copy";

    // One theme per page: the results, taken in the order given, put theme 10 on page 1 and theme
    // 1 on page 2.
    settings.ThemePerPage = 1;
    activity.Set(Activity::SearchResults);
    Page().ShowSearchResult(std::make_unique<SearchResult>(std::vector<FoundMessage>{{10, 10}, {2, 1}}));
    EXPECT_EQ(Page().PageThemes(), QVector<int>{10});
    EXPECT_TRUE(Actions().aNavigationPreviousPage->isEnabled());
    Page().SetPage(2);
    EXPECT_EQ(Page().PageThemes(), QVector<int>{1});
    EXPECT_FALSE(Actions().aNavigationPreviousPage->isEnabled());
    EXPECT_TRUE(Actions().aNavigationNextPage->isEnabled());
}

TEST_F(BoardTree, AFocusChangeAfterASingleThemePicksNoLineOnItsOwn)
{
    // Root 1 is read by the first build; 10 and its reply 11 stay unread, which gives the count of
    // 2 checked in every row.
    db.Add({
        {.id = 1, .readed = "F", .minutesAgo = 100},
        {.id = 10, .readed = "F", .minutesAgo = 200},
        {.id = 11, .parent = 10, .theme = 10, .readed = "F"},
    });
    Open();
    Page().BuildPage(0);
    ASSERT_EQ(SelectedId(), 1);
    const struct {
        const char* name;
        Qt::FocusReason reason;
    } cases[] = {
        {"tab", Qt::TabFocusReason},
        {"back tab", Qt::BacktabFocusReason},
        {"window activated", Qt::ActiveWindowFocusReason},
        {"shortcut", Qt::ShortcutFocusReason},
        {"other", Qt::OtherFocusReason},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Page().ShowSingleTheme(10);
        ASSERT_EQ(Tree()->currentItem(), nullptr);
        QFocusEvent focusIn(QEvent::FocusIn, c.reason);
        QApplication::sendEvent(Tree(), &focusIn);
        EXPECT_EQ(Tree()->currentItem(), nullptr);
        EXPECT_EQ(db.Readed(10), QStringLiteral("F"));
        EXPECT_FALSE(RecordOf(Line(10))->Readed);
        EXPECT_EQ(UnreadPanel(), QStringLiteral("Непрочитанных: 2"));
    }
    // The member's own choice still reads the line.
    Tree()->setCurrentItem(Line(10));
    EXPECT_EQ(db.Readed(10), QStringLiteral("T"));
}

namespace {

// Lowers the main thread's stack limit for a scope, so a walk that recursed once per level of
// replies would overflow where an iterative one stays shallow.
class StackLimit final {
public:
    explicit StackLimit(rlim_t bytes)
    {
        // Only the soft limit is lowered; the hard limit is copied from the saved value unchanged.
        getrlimit(RLIMIT_STACK, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_STACK, &lowered);
    }
    ~StackLimit() { setrlimit(RLIMIT_STACK, &saved_); }
    // Copying is deleted so the saved limits are restored exactly once, by the single guard that
    // lowered them.
    StackLimit(const StackLimit&) = delete;
    StackLimit& operator=(const StackLimit&) = delete;

private:
    rlimit saved_{};
};

} // namespace

TEST_F(BoardTree, RepliesNestedTensOfThousandsDeepAreShownReplacedAndReached)
{
    constexpr int kDepth = 30000;
    db.AddChain(1, kDepth, 0);
    // A second theme, unread and 20 days old (60 * 24 * 20 minutes), follows the chain's theme on
    // the page and is the next unread line.
    db.Add({{.id = kDepth + 1, .readed = "F", .minutesAgo = 60 * 24 * 20}});
    Open();
    // Read branches closed: the view lays out the chain's root alone.
    settings.CollapseReaded = true;
    {
        // 1 MiB of stack for the builds, the moves and the jump to the deepest message below.
        StackLimit limit(1024 * 1024);
        Page().BuildPage(0);
        // The second build replaces every line of the first, so removing lines is also run on the
        // deep chain under the low limit.
        Page().BuildPage(0);
        ASSERT_EQ(SelectedId(), 1);
        // The read chain is closed: the next unread line is the next theme's root.
        view->Tree().MoveToUnread(true);
        EXPECT_EQ(SelectedId(), kDepth + 1);
        view->Tree().MoveToTheme(false);
        EXPECT_EQ(SelectedId(), 1);
        // Making the deepest message current has to reach a line hidden inside the closed chain.
        board.Selection().SetCurrent(board.Model().Message(kDepth));
        EXPECT_EQ(SelectedId(), kDepth);
    }
    int lines = 0;
    int depth = 0;
    for (QTreeWidgetItemIterator it(Tree()); *it; ++it)
        ++lines;
    for (QTreeWidgetItem* line = Line(kDepth); line; line = line->parent())
        ++depth;
    // Every chain message has a line (ids 1 to kDepth), plus the second theme's root and one
    // separator per theme: kDepth + 3.
    EXPECT_EQ(lines, kDepth + 3);
    // Nesting stops at kDeepestShownLevel: the deepest line has only kDeepestShownLevel + 1 lines
    // on its path to the top, counting itself.
    EXPECT_EQ(depth, kDeepestShownLevel + 1);
}

TEST_F(BoardTree, AnOpenChainThousandsDeepIsShownScrolledAndWalked)
{
    // Deep enough that the view's own recursive layout would not fit the lowered stack.
    constexpr int kDepth = 6000;
    // Every line interested and open; the deepest reply unread.
    db.AddChain(1, kDepth, kDepth);
    Open();
    // The window is shown so that the layout and the scroll to the found line really run inside
    // the lowered stack.
    window->show();
    {
        StackLimit limit(1024 * 1024);
        Page().BuildPage(0);
        QCoreApplication::processEvents();
        view->Tree().MoveToUnread(true);
        EXPECT_EQ(SelectedId(), kDepth);
        QCoreApplication::processEvents();
        // A valid rectangle means the deepest line was laid out and scrolled to while the stack
        // was still limited.
        EXPECT_TRUE(Tree()->visualItemRect(Line(kDepth)).isValid());
    }
    int levels = 0;
    for (QTreeWidgetItem* line = Line(kDepth); line; line = line->parent())
        ++levels;
    EXPECT_EQ(levels, kDeepestShownLevel + 1);
    // Replies deeper than the limit hang under line kDeepestShownLevel, which is itself at level
    // kDeepestShownLevel - 1, because the root id 1 is at level 0.
    EXPECT_EQ(Line(kDepth)->parent(), Line(kDeepestShownLevel));
}

TEST_F(BoardTree, LongLinesWidenTheColumnAndTheTreeScrollsSideways)
{
    // The author name is repeated four times to make the lines much wider than the tree, whose
    // width is capped at 300.
    const QByteArray author = QStringLiteral("длинноеимя ").repeated(4).toUtf8();
    db.Add({
        {.id = 1, .author = author.constData(), .minutesAgo = 100},
        {.id = 2, .parent = 1, .theme = 1},
        {.id = 3, .parent = 2, .theme = 1, .author = author.constData(), .minutesAgo = 10},
    });
    Open();
    // Narrower than its lines: the window's toolbars keep the window itself wide.
    Tree()->setMaximumWidth(300);
    window->show();
    Page().BuildPage(0);
    QCoreApplication::processEvents();
    QFont bold = Tree()->font();
    bold.setBold(true);
    const struct {
        const char* name;
        int id;
        int level;
    } cases[] = {
        {"a theme's root", 1, 0},
        {"a reply two levels down, written minutes ago", 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = Line(c.id)->text(0);
        ASSERT_TRUE(text.endsWith(u')'));
        // The width a line needs is its indentation, level times the tree's indentation step, plus
        // its text measured in bold; for root 1 that is the text width alone.
        const int needed = Tree()->indentation() * c.level + QFontMetrics(bold).horizontalAdvance(text);
        EXPECT_GE(Tree()->header()->sectionSize(0), needed);
        // Each case is wider than the viewport, so a column that fits it can only be reached by
        // scrolling sideways.
        EXPECT_GT(needed, Tree()->viewport()->width());
    }
    EXPECT_GT(Tree()->horizontalScrollBar()->maximum(), 0);
}

TEST_F(BoardTree, TreeMenuAndTabChange)
{
    Open();
    QStringList items;
    // Separators are written as "-" so the whole menu, order included, is compared in one list.
    for (QAction* action : view->Tree().meTreePopup()->actions())
        items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(items, (QStringList{QStringLiteral("Копировать"), QStringLiteral("-"),
                                  QStringLiteral("Копировать ссылку на сообщение"),
                                  QStringLiteral("Копировать ссылку на тему"), QStringLiteral("-"),
                                  QStringLiteral("Добавить тему"), QStringLiteral("Редактировать сообщение"),
                                  QStringLiteral("Ответить"), QStringLiteral("Удалить сообщение"), QStringLiteral("-"),
                                  QStringLiteral("Отметить ветку как прочитанную"),
                                  QStringLiteral("Неинтересующая ветка"), QStringLiteral("Развернуть тему"),
                                  QStringLiteral("-"), QStringLiteral("Добавить сообщение в закладки"),
                                  QStringLiteral("Добавить тему в закладки")}));
    EXPECT_TRUE(Actions().aNotInterestedTheme->isCheckable());
    EXPECT_FALSE(Actions().aBookmarkAddTheme->isEnabled()) << "commands of later parts stay disabled";

    EXPECT_TRUE(Actions().aJumpToDate->isEnabled());
    // Switching to the second tab turns off the date jump and the previous-page command; switching
    // back turns them on again.
    Widget<QTabWidget>("pcBoard")->setCurrentIndex(1);
    EXPECT_FALSE(Actions().aJumpToDate->isEnabled());
    EXPECT_FALSE(Actions().aNavigationPreviousPage->isEnabled());
    Widget<QTabWidget>("pcBoard")->setCurrentIndex(0);
    EXPECT_TRUE(Actions().aJumpToDate->isEnabled());
    EXPECT_TRUE(Actions().aNavigationNextPage->isEnabled()) << "enabled with the tab, even on page 1";
}
