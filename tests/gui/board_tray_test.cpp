#include "BoardWindowFixture.h"

#include "board/RefreshCommands.h"
#include "board/TrayController.h"
#include "board/UnreadCounter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QTimer>

using namespace brevanto;
using namespace brevanto::test;

namespace {

class BoardTray : public BoardWindowTest {
protected:
    // A refresh that stores the given unread messages and rebuilds the page, as the sync does.
    void SetRefreshBringing(QVector<int>* incoming)
    {
        RefreshCommands::Operations ops;
        ops.RefreshMessages = [this, incoming] {
            for (int id : *incoming)
                db.Add({{.id = id, .readed = "F"}});
            incoming->clear();
            Page().BuildPage(0);
            ++refreshes;
        };
        ops.SendAndReceive = ops.RefreshMessages;
        ops.MarkAllRead = [] {};
        view->Refresh().SetOperations(ops);
    }

    int refreshes = 0;
};

} // namespace

TEST_F(BoardTray, MinimiseHidesInTheTrayOnlyWhenAskedTo)
{
    db.Add({{.id = 1}, {.id = 2, .readed = "F"}, {.id = 3, .readed = "F"}});
    Open();
    TrayController& tray = view->Tray();
    window->cbAutoRefresh()->setChecked(true);

    settings.MinToTray = false;
    tray.MinimizeToTray();
    EXPECT_TRUE(tray.Minimized());
    EXPECT_FALSE(tray.TrayIconPresent());
    EXPECT_FALSE(tray.tAutoRefresh()->isActive()) << "no automatic refresh on the taskbar";
    tray.aeMainRestore();
    EXPECT_FALSE(tray.Minimized());

    settings.MinToTray = true;
    window->cbAutoRefresh()->setChecked(false);
    window->show();
    tray.MinimizeToTray();
    EXPECT_TRUE(tray.TrayIconPresent());
    EXPECT_FALSE(tray.IsShown());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(tray.TrayTip(), QStringLiteral("Brevanto Client (непрочитанных 2)"));
    EXPECT_FALSE(tray.tAutoRefresh()->isActive());
    EXPECT_FALSE(tray.tTrayAnimation()->isActive());

    tray.RestoreFromTray(true);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(tray.IsShown());
    window->cbAutoRefresh()->setChecked(true);
    settings.AutoRefreshTimeOut = 120000;
    tray.MinimizeToTray();
    EXPECT_TRUE(tray.tAutoRefresh()->isActive());
    EXPECT_EQ(tray.tAutoRefresh()->interval(), 120000);
    tray.RestoreFromTray(false);
    EXPECT_FALSE(tray.tAutoRefresh()->isActive());
    EXPECT_FALSE(tray.TrayIconPresent());

    QStringList menu;
    for (QAction* action : tray.meIconMenu()->actions())
        menu.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(menu, (QStringList{QStringLiteral("Обновить"), QStringLiteral("-"), QStringLiteral("Выход")}));
}

TEST_F(BoardTray, AutomaticRefreshAnimatesOnlyWhenUnreadMessagesArrive)
{
    db.Add({{.id = 1}});
    Open();
    QVector<int> incoming{50, 51};
    SetRefreshBringing(&incoming);
    Page().BuildPage(0);
    settings.MinToTray = true;
    window->cbAutoRefresh()->setChecked(true);
    TrayController& tray = view->Tray();

    tray.tAutoRefreshTimer();
    EXPECT_EQ(refreshes, 0) << "only while minimised";

    tray.MinimizeToTray();
    QVector<int> activities;
    QObject::connect(&window->Activity(), &ActivityState::ActivityChanged, window.get(),
            [&activities](int value) { activities.append(value); });
    tray.tAutoRefreshTimer();
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(activities, (QVector<int>{ActivityValue::AutoRefresh, ActivityValue::Idle}));
    EXPECT_TRUE(tray.tTrayAnimation()->isActive());
    EXPECT_EQ(tray.tTrayAnimation()->interval(), 300);

    for (int frame = 1; frame <= 7; ++frame) {
        EXPECT_EQ(tray.AnimationFrame(), frame);
        tray.tTrayAnimationTimer();
    }
    EXPECT_EQ(tray.AnimationFrame(), 1);
    // The rebuilt page showed, and so read, one of the two new messages.
    EXPECT_EQ(tray.TrayTip(), QStringLiteral("Brevanto Client (непрочитанных 1)"));

    tray.tAutoRefreshTimer();
    EXPECT_EQ(refreshes, 2);
    EXPECT_FALSE(tray.tTrayAnimation()->isActive()) << "nothing new: the animation stops";

    window->Activity().SetActivity(ActivityValue::Composing);
    tray.tAutoRefreshTimer();
    EXPECT_EQ(refreshes, 2) << "not while the composer is open";
}

TEST_F(BoardTray, InvisibleModeSwitchesLabelAndSavesAtOnce)
{
    Open();
    int saves = 0;
    view->Tray().SetSaveSettings([&saves] { ++saves; });
    window->show();
    window->aInvisibleMode()->trigger();
    EXPECT_TRUE(settings.Invisible);
    EXPECT_TRUE(window->lblInvisible()->isVisible());
    EXPECT_EQ(saves, 1);
    window->aInvisibleMode()->trigger();
    EXPECT_FALSE(settings.Invisible);
    EXPECT_FALSE(window->lblInvisible()->isVisible());
    EXPECT_EQ(saves, 2);
}

TEST_F(BoardTray, RefreshCommandsAndACloseDuringARefresh)
{
    Open();
    EXPECT_FALSE(Actions().aNetworkRefreshMessages->isEnabled()) << "nothing to run yet";
    bool closeDuringRefresh = false;
    bool pending = false;
    RefreshCommands::Operations ops;
    ops.RefreshMessages = [this, &closeDuringRefresh, &pending] {
        window->close();
        QApplication::processEvents();
        closeDuringRefresh = window->isVisible();
        pending = view->Refresh().ClosePending();
    };
    int marks = 0;
    ops.MarkAllRead = [&marks] { ++marks; };
    view->Refresh().SetOperations(ops);
    EXPECT_TRUE(Actions().aNetworkRefreshMessages->isEnabled());
    EXPECT_EQ(Actions().aNetworkRefreshMessages->shortcuts(),
              (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_R), QKeySequence(Qt::Key_F5)}));

    window->show();
    Actions().aNetworkRefreshMessages->trigger();
    EXPECT_TRUE(closeDuringRefresh) << "the window stays while the refresh runs";
    EXPECT_TRUE(pending);
    QApplication::processEvents();
    EXPECT_FALSE(window->isVisible()) << "and closes once it has ended";

    Actions().aNetworkMarkReaded->trigger();
    EXPECT_EQ(marks, 1);
}
