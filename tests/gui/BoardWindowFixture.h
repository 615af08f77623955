#pragma once

#include "../board/BoardFixture.h"
#include "ScriptedUiHost.h"
#include "core/session/Board.h"
#include "core/session/Session.h"
#include "core/session/SyncBoardRelay.h"
#include "core/settings/ClientSettings.h"
#include "core/settings/SessionFolders.h"
#include "core/work/Activity.h"
#include "gui/app/BoardView.h"
#include "gui/app/TfmMain.h"
#include "gui/board/BoardTreeItem.h"
#include "gui/shared/BoardActions.h"
#include "gui/shared/StatusPanels.h"

#include <QStandardPaths>
#include <QStringList>
#include <QTest>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <memory>

namespace brevanto::test {

// The main window with its board over a session on a fresh database; the settings file, the
// pictures and the logs go to a folder of the test's own.
class BoardWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Nothing may reach the member's own folders.
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(session.Start());
    }
    // The window reads the settings file while it is made; tests set the record afterwards.
    void Open()
    {
        window = std::make_unique<TfmMain>(session);
        ASSERT_TRUE(window->StartUpSucceeded());
        view = window->Board();
        ASSERT_NE(view, nullptr);
        relay.Bind(view);
    }
    void TearDown() override
    {
        relay.Bind(nullptr);
        window.reset();
    }

    // A widget of the window, by its object name.
    template <class W>
    [[nodiscard]] W* Widget(const char* name) const
    {
        return window->findChild<W*>(QString::fromLatin1(name));
    }
    [[nodiscard]] QTreeWidget* Tree() const { return Widget<QTreeWidget>("tvBoard"); }
    [[nodiscard]] BoardPage& Page() const { return board.Page(); }
    [[nodiscard]] BoardActions& Actions() const { return view->Actions(); }

    [[nodiscard]] QTreeWidgetItem* Line(int id) const
    {
        for (QTreeWidgetItemIterator it(Tree()); *it; ++it) {
            const RTreeNodeRecord* record = RecordOf(*it);
            if (record && record->Id == id)
                return *it;
        }
        return nullptr;
    }
    [[nodiscard]] int SelectedId() const
    {
        const RTreeNodeRecord* record = RecordOf(Tree()->currentItem());
        return record ? record->Id : 0;
    }
    [[nodiscard]] QString UnreadPanel() const { return window->sbMain()->PanelText(1); }
    // Waits for the search index's background upkeep (started by a search without an index) to end.
    [[nodiscard]] bool SearchIndexBuilt() const
    {
        return QTest::qWaitFor([this] { return !board.SearchIndexBusy(); }, 60000);
    }

    TempDatabase database;
    QTemporaryDir home;
    ScriptedUiHost ui;
    SyncBoardRelay relay;
    Session session{SessionFolders{home.filePath(QStringLiteral("BrevantoClient.ini")), database.Folder(),
                                   home.path(), home.path()},
                    ui, relay};
    ClientSettings& settings = session.Settings();
    Board& board = session.Board();
    ActivityState& activity = session.Activity();
    BoardData db{session.Data()};
    std::unique_ptr<TfmMain> window;
    BoardView* view = nullptr;
};

} // namespace brevanto::test
