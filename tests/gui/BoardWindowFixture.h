#pragma once

#include "../board/BoardFixture.h"
#include "app/Activity.h"
#include "app/ClientSettings.h"
#include "app/StatusPanels.h"
#include "app/TfmMain.h"
#include "app/UiHost.h"
#include "board/BoardActions.h"
#include "board/BoardPage.h"
#include "board/BoardTreeItem.h"
#include "board/BoardView.h"

#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <memory>

namespace brevanto::test {

// Records every message box and answers with the default button.
class RecordingUiHost final : public UiHost {
public:
    Button MessageBox(BoxKind, const QString&, const QString& text, Buttons, Button defaultButton) override
    {
        messages.append(text);
        return defaultButton;
    }
    std::optional<QDate> AskDate(const QString&, const QDate& initial) override { return initial; }
    void SetBusyCursor(bool) override {}
    void ProcessEvents(bool) override {}

    QStringList messages;
};

// The main window with its board over a fresh database.
class BoardWindowTest : public ::testing::Test {
protected:
    void Open()
    {
        window = std::make_unique<TfmMain>();
        view = new BoardView(*window, db.cdm, settings, ui);
    }
    void TearDown() override { window.reset(); }

    [[nodiscard]] QTreeWidget* Tree() const { return window->tvBoard(); }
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
    RecordingUiHost ui;
    std::unique_ptr<TfmMain> window;
    BoardView* view = nullptr;
};

} // namespace brevanto::test
