#include "BoardWindowFixture.h"

#include "Forum.h"
#include "ForumEmulator.h"
#include "core/store/Common.h"
#include "core/store/RefreshLock.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/SyncStatus.h"
#include "gui/board/RefreshCommands.h"

#include <QAction>
#include <QApplication>

#include <algorithm>
#include <functional>

using namespace brevanto;
using namespace brevanto::test;

namespace {

class RefreshLockWindow : public BoardWindowTest {
protected:
    void SetUp() override
    {
        BoardWindowTest::SetUp();
        emulator.Start();
        const int first = emulator.GetForum().AddTheme(QStringLiteral("Пётр"), QStringLiteral("Первая"),
                                                       QStringLiteral("текст"));
        db.Add({{.id = first}});
        ExecFormat(db.cdm, QStringLiteral("update settings set last_id = %d where id = 1"), {first}, true);
        Open();
        settings.Host = emulator.Host();
        settings.Login = QStringLiteral("demo");
        settings.Password = QStringLiteral("demo");
    }
    void TearDown() override
    {
        BoardWindowTest::TearDown();
        emulator.Stop();
    }

    [[nodiscard]] int BusyBoxes() const
    {
        const std::vector<QString> texts = ui.Texts();
        return int(std::count(texts.begin(), texts.end(), RefreshLock::BusyMessage()));
    }

    emulator::ForumEmulator emulator;
};

} // namespace

// While another program refreshes the copy, a refresh the member asks for (the command, the tray's)
// tells them so in a box and the timer's only in the status bar; none reaches the forum. Once the
// copy is free the command refreshes without a word.
TEST_F(RefreshLockWindow, ARefreshOfACopyAnotherProgramRefreshesSaysSo)
{
    const struct {
        const char* name;
        std::function<void()> run;
        int boxes;
    } cases[] = {
        {"refresh command", [this] { Actions().aNetworkRefreshMessages->trigger(); }, 1},
        {"tray refresh", [this] { view->Refresh().CustomItem5Click(); }, 1},
        {"timer", [this] { view->Refresh().tAutoRefreshTimer(); }, 0},
    };
    RefreshLock other;
    ASSERT_TRUE(other.TryTake(session.Data().idMain));
    emulator.ClearRequests();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.ClearBoxes();
        window->sbMain()->SetPanelText(SyncStatus::kTransferPanel, QString());
        // The timer refreshes only a window out of sight.
        window->setWindowState(c.boxes == 0 ? Qt::WindowMinimized : Qt::WindowNoState);
        QApplication::processEvents();
        c.run();
        EXPECT_EQ(BusyBoxes(), c.boxes);
        EXPECT_EQ(window->sbMain()->PanelText(SyncStatus::kTransferPanel), RefreshLock::BusyMessage());
    }
    EXPECT_TRUE(emulator.Requests().empty());

    other.Release();
    ui.ClearBoxes();
    window->setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
    Actions().aNetworkRefreshMessages->trigger();
    EXPECT_EQ(BusyBoxes(), 0);
    EXPECT_TRUE(window->sbMain()->PanelText(SyncStatus::kRefreshTimePanel).startsWith(QStringLiteral("Обновлено в ")));
}
