#pragma once

#include "../board/BoardFixture.h"
#include "core/app/Activity.h"
#include "core/app/ClientSettings.h"
#include "core/app/SettingsPaths.h"
#include "gui/app/StatusPanels.h"
#include "gui/app/TfmMain.h"
#include "ScriptedUiHost.h"
#include "gui/board/BoardActions.h"
#include "gui/board/BoardPage.h"
#include "gui/board/BoardTreeItem.h"
#include "gui/board/BoardView.h"

#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <memory>

namespace brevanto::test {

// The main window with its board over a fresh database.
class BoardWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings file and the picture cache go to the test locations.
        QStandardPaths::setTestModeEnabled(true);
        QFile::remove(SettingsFilePath());
    }
    // The window reads the settings file while it is made; tests set the record afterwards.
    void Open()
    {
        window = std::make_unique<TfmMain>(settings, db.cdm, ui);
        ASSERT_TRUE(window->StartUpSucceeded());
        view = window->Board();
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override { window.reset(); }

    // A widget of the window, by its object name.
    template <class W>
    [[nodiscard]] W* Widget(const char* name) const
    {
        return window->findChild<W*>(QString::fromLatin1(name));
    }
    [[nodiscard]] QTreeWidget* Tree() const { return Widget<QTreeWidget>("tvBoard"); }
    [[nodiscard]] BoardPage& Page() const { return view->Page(); }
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

    BoardDb db;
    ClientSettings settings;
    ScriptedUiHost ui;
    std::unique_ptr<TfmMain> window;
    BoardView* view = nullptr;
};

} // namespace brevanto::test
