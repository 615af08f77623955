/*
 * Runs the board window against the forum emulator and checks the tray controller: minimising to
 * the tray or to the taskbar, the tray tip and icon menu, the automatic refresh timer and the tray
 * animation, leaving the program from the tray menu, and the manual refresh command, including a
 * window close during a download and database errors coming out of a refresh. SetUp starts the
 * emulator, adds one theme there, stores the same id locally together with last_id, opens the
 * window, makes the tray count as available and points the login settings at the emulator. Timer
 * slots such as tAutoRefreshTimer and tTrayAnimationTimer are called directly instead of waiting
 * for the timers, so each step runs synchronously.
 */
#include "BoardWindowFixture.h"

#include "Forum.h"
#include "ForumEmulator.h"
#include "core/board/UnreadCounter.h"
#include "core/store/Common.h"
#include "core/store/DbError.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/SyncStatus.h"
#include "gui/board/RefreshCommands.h"
#include "gui/board/TrayController.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include <utility>

using namespace brevanto;
using namespace brevanto::test;

namespace {

// The window against the forum emulator, with a local copy that has seen the forum's first theme.
class BoardTray : public BoardWindowTest {
protected:
    void SetUp() override
    {
        BoardWindowTest::SetUp();
        emulator.Start();
        // AddTheme returns the id that the forum gave the new theme, and the local row and last_id
        // are both set to that value.
        const int first = emulator.GetForum().AddTheme(QStringLiteral("Пётр"), QStringLiteral("Первая"),
                                                       QStringLiteral("текст"));
        db.Add({{.id = first}});
        // %d is replaced by the theme's id; this is the settings row with id 1.
        ExecFormat(db.cdm, QStringLiteral("update settings set last_id = %d where id = 1"), {first}, true);
        Open();
        // The offscreen desktop has no tray; these tests stand for one that has.
        view->Tray().SetTrayAvailable([] { return true; });
        // Login details point at the emulator so that a refresh started by the tests reaches it.
        settings.Host = emulator.Host();
        settings.Login = QStringLiteral("demo");
        settings.Password = QStringLiteral("demo");
    }
    void TearDown() override
    {
        BoardWindowTest::TearDown();
        emulator.Stop();
    }

    // Minimises the window as the member does, through its state.
    void Minimise()
    {
        // The minimised flag is added to the current state rather than replacing it, and
        // processEvents lets the state change reach the tray controller before the test checks it.
        window->setWindowState(window->windowState() | Qt::WindowMinimized);
        QCoreApplication::processEvents();
    }

    emulator::ForumEmulator emulator;
};

} // namespace

TEST_F(BoardTray, MinimiseHidesInTheTrayOnlyWhenAskedTo)
{
    // Two unread messages are added on top of the setup theme; the first page build reads one of
    // them, which leaves the tip's count at 1.
    db.Add({{.id = 1000, .readed = "F"}, {.id = 1001, .readed = "F"}});
    TrayController& tray = view->Tray();
    Widget<QCheckBox>("cbAutoRefresh")->setChecked(true);

    // With MinToTray off, the window is minimised without a tray icon, and the automatic refresh
    // stays off even though its checkbox is ticked.
    settings.MinToTray = false;
    tray.MinimizeToTray();
    EXPECT_TRUE(tray.Minimized());
    EXPECT_FALSE(tray.TrayIconPresent());
    EXPECT_FALSE(tray.tAutoRefresh()->isActive()) << "no automatic refresh on the taskbar";
    tray.aeMainRestore();
    EXPECT_FALSE(tray.Minimized());

    settings.MinToTray = true;
    // The checkbox is cleared, so this time hiding in the tray starts neither the refresh timer
    // nor the animation.
    Widget<QCheckBox>("cbAutoRefresh")->setChecked(false);
    window->show();
    tray.MinimizeToTray();
    EXPECT_TRUE(tray.TrayIconPresent());
    EXPECT_FALSE(window->IsShown());
    // The first showing built page 1 and so read its first line, one of the two.
    EXPECT_EQ(tray.TrayTip(), QStringLiteral("Brevanto Client (непрочитанных 1)"));
    EXPECT_FALSE(tray.tAutoRefresh()->isActive());
    EXPECT_FALSE(tray.tTrayAnimation()->isActive());

    tray.RestoreFromTray(true);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(tray.TrayIconPresent());
    // With the box ticked again, hiding in the tray starts the refresh timer with the interval
    // taken from the settings, here 120000 ms.
    Widget<QCheckBox>("cbAutoRefresh")->setChecked(true);
    settings.AutoRefreshTimeOut = 120000;
    tray.MinimizeToTray();
    EXPECT_TRUE(tray.tAutoRefresh()->isActive());
    EXPECT_EQ(tray.tAutoRefresh()->interval(), 120000);
    // Restoring with false also stops the timer and removes the icon.
    tray.RestoreFromTray(false);
    EXPECT_FALSE(tray.tAutoRefresh()->isActive());
    EXPECT_FALSE(tray.TrayIconPresent());

    QStringList menu;
    // Separators are written as "-", so the expected list reads: the refresh command, a separator,
    // the exit command.
    for (QAction* action : tray.meIconMenu()->actions())
        menu.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(menu, (QStringList{QStringLiteral("Обновить"), QStringLiteral("-"), QStringLiteral("Выход")}));
}

TEST_F(BoardTray, AMinimiseHidesTheWindowOnlyWhereATrayCanBringItBack)
{
    // The window is hidden only when a tray is available and MinToTray is on; the automatic
    // refresh runs in exactly the rows where it is hidden.
    const struct {
        const char* name;
        bool trayAvailable;
        bool minToTray;
        bool hidden;
    } cases[] = {
        {"a tray, and asked to hide", true, true, true},
        {"no tray: minimised on the taskbar", false, true, false},
        {"a tray, not asked to hide", true, false, false},
        {"neither", false, false, false},
    };
    Widget<QCheckBox>("cbAutoRefresh")->setChecked(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TrayController& tray = view->Tray();
        // The lambda captures the current row by reference, which is valid because a new
        // availability check is installed on each pass.
        tray.SetTrayAvailable([&c] { return c.trayAvailable; });
        settings.MinToTray = c.minToTray;
        // Each row starts from a normal, visible window, and the restore at the end of the loop
        // undoes whatever the previous row's minimise did.
        window->showNormal();
        QCoreApplication::processEvents();
        Minimise();
        EXPECT_TRUE(tray.Minimized());
        EXPECT_EQ(tray.TrayIconPresent(), c.hidden);
        EXPECT_EQ(window->isVisible(), !c.hidden);
        EXPECT_EQ(tray.tAutoRefresh()->isActive(), c.hidden);
        if (!c.hidden) {
            EXPECT_TRUE(window->isMinimized()) << "on the taskbar";
        }
        tray.RestoreFromTray(true);
    }
}

TEST_F(BoardTray, ExitFromTheTrayMenuEndsTheProgramWhileTheWindowIsHidden)
{
    settings.MinToTray = true;
    window->show();
    QCoreApplication::processEvents();
    Minimise();
    TrayController& tray = view->Tray();
    ASSERT_TRUE(tray.TrayIconPresent());
    ASSERT_FALSE(window->isVisible());
    // A setting is changed and the settings file removed, so a file that contains the new value
    // after the exit must have been written by the exit itself.
    settings.ThemePerPage = 37;
    QFile::remove(session.Folders().SettingsFile);

    QAction* exit = tray.meIconMenu()->findChild<QAction*>(QStringLiteral("TrayExit"));
    ASSERT_NE(exit, nullptr);
    ASSERT_EQ(exit->text(), QStringLiteral("Выход"));
    // The trigger is queued with a zero delay so that it runs inside the event loop started on the
    // next line.
    QTimer::singleShot(0, exit, &QAction::trigger);
    // The event loop returns only when the program ends.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(tray.TrayIconPresent());
    EXPECT_FALSE(tray.Minimized());
    // The exit closes the local database and removes the tray icon before the loop returns.
    EXPECT_FALSE(db.cdm.IsOpen());
    QFile written(session.Folders().SettingsFile);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(written.readAll()).contains(QStringLiteral("ThemePerPage=37")));
}

TEST_F(BoardTray, AutomaticRefreshAnimatesOnlyWhenUnreadMessagesArrive)
{
    Page().BuildPage(0);
    settings.MinToTray = true;
    Widget<QCheckBox>("cbAutoRefresh")->setChecked(true);
    TrayController& tray = view->Tray();

    emulator::Forum& forum = emulator.GetForum();
    // The new theme and its reply exist only on the forum, so Line(second) tells whether a refresh
    // has brought them in.
    const int second = forum.AddTheme(QStringLiteral("Иван"), QStringLiteral("Вторая"), QStringLiteral("раз"));
    forum.AddReply(second, QStringLiteral("Пётр"), QStringLiteral("Ответ"), QStringLiteral("два"));

    // Called while the window is not minimised, the timer slot fetches nothing.
    tray.tAutoRefreshTimer();
    EXPECT_EQ(Line(second), nullptr) << "only while minimised";

    tray.MinimizeToTray();
    QVector<Activity> activities;
    QObject::connect(&activity, &ActivityState::ActivityChanged, window.get(),
                     [&activities](Activity value) { activities.append(value); });
    // Requests are cleared so that only those of this refresh are inspected for the "AUTO" marker
    // below.
    emulator.ClearRequests();
    tray.tAutoRefreshTimer();
    ASSERT_NE(Line(second), nullptr) << "the refresh brought the new theme";
    // The activity passes through AutoRefresh during the download and ends at Idle.
    EXPECT_EQ(activities.front(), Activity::AutoRefresh);
    EXPECT_EQ(activities.back(), Activity::Idle);
    bool automatic = false;
    for (const auto& request : emulator.Requests())
        automatic = automatic || request.query.contains("AUTO");
    EXPECT_TRUE(automatic);
    // Because unread messages arrived, the tray animation starts with a 300 ms period.
    EXPECT_TRUE(tray.tTrayAnimation()->isActive());
    EXPECT_EQ(tray.tTrayAnimation()->interval(), 300);

    // The frame starts at 1 and advances by one per tick; after seven ticks it wraps from 7 back
    // to 1.
    for (int frame = 1; frame <= 7; ++frame) {
        EXPECT_EQ(tray.AnimationFrame(), frame);
        tray.tTrayAnimationTimer();
    }
    EXPECT_EQ(tray.AnimationFrame(), 1);
    const qint64 unread = board.Store().CountUnreadUnsent().Unread;
    EXPECT_GT(unread, 0);
    // The tip shows the unread count read straight from the store.
    EXPECT_EQ(tray.TrayTip(), QStringLiteral("Brevanto Client (непрочитанных %1)").arg(unread));

    // A second refresh finds nothing new and stops the animation started by the first.
    tray.tAutoRefreshTimer();
    EXPECT_FALSE(tray.tTrayAnimation()->isActive()) << "nothing new: the animation stops";

    // While the activity is Composing, the timer slot sends no request at all, even though a new
    // theme is waiting on the forum.
    activity.Set(Activity::Composing);
    forum.AddTheme(QStringLiteral("Иван"), QStringLiteral("Третья"), QStringLiteral("три"));
    emulator.ClearRequests();
    tray.tAutoRefreshTimer();
    EXPECT_TRUE(emulator.Requests().empty()) << "not while the composer is open";
}

TEST_F(BoardTray, RefreshCommandBringsMessagesAndACloseWaitsForIt)
{
    Page().BuildPage(0);
    EXPECT_TRUE(Actions().aNetworkRefreshMessages->isEnabled());
    EXPECT_EQ(Actions().aNetworkRefreshMessages->shortcuts(),
              (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_R), QKeySequence(Qt::Key_F5)}));
    const int second =
        emulator.GetForum().AddTheme(QStringLiteral("Иван"), QStringLiteral("Вторая"), QStringLiteral("раз"));
    // Members reported present by the emulator are what fills the lblOnBoard label checked after
    // the refresh.
    emulator.GetForum().SetMembersPresent({QStringLiteral("Иван"), QStringLiteral("Пётр")});
    // A slow fault on the message download keeps the refresh under way long enough for the close
    // below to be asked during it.
    emulator::Fault slow;
    slow.kind = emulator::FaultKind::Slow;
    slow.size = 64;
    slow.delay = std::chrono::milliseconds(20);
    emulator.InjectFault("/cgi-bin/board/client/get_messages.pl", slow);

    window->show();
    bool visibleAfterRefresh = false;
    // The member closes the window while the download is under way.
    bool closeAsked = false;
    QObject::connect(&activity, &ActivityState::ActivityChanged, window.get(),
                     [this, &closeAsked](Activity now) {
                         // std::exchange lets only the first change to Loading ask for a close;
                         // the close itself is queued, not run inside the signal.
                         if (now != Activity::Loading || std::exchange(closeAsked, true))
                             return;
                         QTimer::singleShot(0, window.get(), [this] { window->close(); });
                     });
    // Records whether the window was still visible at the moment the refresh finished.
    QObject::connect(&view->Refresh(), &RefreshCommands::Finished, window.get(),
                     [this, &visibleAfterRefresh] { visibleAfterRefresh = window->isVisible(); });
    Actions().aNetworkRefreshMessages->trigger();
    EXPECT_TRUE(closeAsked);
    EXPECT_TRUE(visibleAfterRefresh) << "the close waited for the refresh";
    EXPECT_NE(Line(second), nullptr);
    EXPECT_FALSE(window->findChild<QLabel*>(QStringLiteral("lblOnBoard"))->text().isEmpty());
    // Status bar panel 4 carries the time of the last refresh once it completes.
    EXPECT_TRUE(window->sbMain()->PanelText(4).startsWith(QStringLiteral("Обновлено в ")));
    // Running the queued events lets the postponed close take effect after the refresh.
    QApplication::processEvents();
    EXPECT_FALSE(window->isVisible()) << "and came once it had ended";
}

// The bookmarks tab is refilled at the end of a refresh that brought bookmark news, inside the
// refresh and never from the guard's destructor. A database error of that refill, or of the refresh
// itself, comes out of the command, where the application's error handling stands, and the guard
// is let go.
TEST_F(BoardTray, ADatabaseErrorOfTheBookmarksRefillAtTheEndOfARefreshComesOutOfTheCommand)
{
    // The new theme has a bookmark on the forum, so the refresh brings bookmark news and must
    // refill the bookmarks tab.
    Page().BuildPage(0);
    const int second = emulator.GetForum().AddTheme(QStringLiteral("Иван"), QStringLiteral("Вторая"), QStringLiteral("раз"));
    emulator.GetForum().AddBookmark({0, second, 0, QStringLiteral("новая"), QStringLiteral("Г"), {}});
    // The refill's table goes once the download has merged the news.
    QObject::connect(&session.Sync().Status(), &SyncStatus::PanelTextChanged, window.get(),
                     [this](int panel, const QString& text) {
                         // The table is dropped only when the refresh-time panel reports a
                         // completed update, that is after the merge and before the refill reads
                         // it.
                         if (panel == SyncStatus::kRefreshTimePanel && text.startsWith(QStringLiteral("Обновлено в ")))
                             ExecSql(session.Data(), QStringLiteral("drop table bookmarks"), true);
                     });
    // CustomItem5Click is the same refresh entry point the command uses; the DbError raised by the
    // refill reaches the caller.
    EXPECT_THROW(view->Refresh().CustomItem5Click(), DbError);
    EXPECT_NE(Line(second), nullptr) << "the download came through";
    // The refresh guard is released even though the refresh ended with an exception.
    EXPECT_FALSE(session.Sync().Refreshing().Running());
}

TEST_F(BoardTray, ADatabaseErrorOfARefreshComesOutOfTheCommandAndLetsTheGuardGo)
{
    Page().BuildPage(0);
    // The download itself reads the bookmarks' highest number: the refresh fails first.
    ExecSql(session.Data(), QStringLiteral("drop table bookmarks"), true);
    // The error is raised by the download itself, before any refill, and still comes out of the
    // action's trigger.
    EXPECT_THROW(Actions().aNetworkRefreshMessages->trigger(), DbError);
    EXPECT_FALSE(session.Sync().Refreshing().Running());
}
