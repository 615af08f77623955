/*
 * Checks the board window's status bar. The panels and their unread counter must stay as they were
 * while menus and toolbar buttons show hints, and a failing first page build must leave no busy
 * state behind. The tests fill the fixture's database, open the window and drive it with Qt events
 * and actions.
 */
#include "BoardWindowFixture.h"

#include "core/store/Common.h"
#include "core/store/DbError.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <functional>

using namespace brevanto;
using namespace brevanto::test;

namespace {

class WindowStatus : public BoardWindowTest {};

} // namespace

TEST_F(WindowStatus, PanelsStayVisibleWhileAMenuOrTheToolbarShowsAHint)
{
    db.Add({{.id = 1, .readed = "F"}, {.id = 2, .readed = "F"}});
    Open();
    window->show();
    // Building the first page fills the unread panel, so its text can be saved and compared after
    // each hint.
    Page().BuildPage(0);
    auto* panels = Widget<QWidget>("sbMain");
    ASSERT_NE(panels, nullptr);
    ASSERT_TRUE(panels->isVisible());
    const QString unread = UnreadPanel();

    const struct {
        const char* name;
        std::function<void()> hover;
    } cases[] = {
        {"the pointer enters a toolbar button",
         [this] {
             // ASSERT_NE inside a lambda returns from the lambda only, not from the test.
             QWidget* button = Widget<QToolBar>("tbNavigation")->widgetForAction(Actions().aNavigationNextUnread);
             ASSERT_NE(button, nullptr);
             // The enter event is placed at a point inside the button, with its global position
             // mapped from that point.
             QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)));
             QApplication::sendEvent(button, &enter);
         }},
        {"a menu item under the pointer",
         [this] { Actions().aMessageReply->showStatusText(window->menuBar()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both actions must carry a status tip. Otherwise the hover shows nothing and the
        // visibility checks would prove nothing.
        ASSERT_FALSE(Actions().aNavigationNextUnread->statusTip().isEmpty());
        ASSERT_FALSE(Actions().aMessageReply->statusTip().isEmpty());
        c.hover();
        // The hint replaces the status bar message while the permanent panels must stay shown with
        // the same unread text.
        EXPECT_FALSE(window->statusBar()->currentMessage().isEmpty()) << "the hint is shown";
        EXPECT_TRUE(panels->isVisible());
        EXPECT_EQ(UnreadPanel(), unread);
        // The message is cleared so that the next case starts from an empty status bar.
        window->statusBar()->clearMessage();
    }
}

// The first page is built when the window first shows. When that fails the error goes on to the
// error handling, and the busy cursor does not stay for the rest of the session.
TEST_F(WindowStatus, TheBusyCursorEndsWhenTheFirstPageCannotBeBuilt)
{
    db.Add({{.id = 1, .readed = "F"}});
    Open();
    // Dropping the bookmarks table after Open makes the first page build, which runs when the
    // window is shown, fail with DbError.
    ExecSql(session.Data(), QStringLiteral("drop table bookmarks"), true);
    EXPECT_THROW(window->show(), DbError);
    // The busy state has to be off once the exception has left show.
    EXPECT_FALSE(ui.Busy());
}
