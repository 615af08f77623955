#include "gui/board/ThemeStateCommands.h"

#include "gui/board/BoardActions.h"
#include "gui/board/BoardPage.h"
#include "core/board/BoardStore.h"
#include "gui/board/BoardTreeItem.h"
#include "gui/board/UnreadCounter.h"

#include <QAction>
#include <QTreeWidget>

namespace brevanto {

ThemeStateCommands::ThemeStateCommands(BoardStore& store, BoardPage& page, BoardActions& actions,
                                       UnreadCounter& counter, QObject* parent)
    : QObject(parent)
    , store_(store)
    , page_(page)
    , actions_(actions)
    , counter_(counter)
    , tvBoard_(page.tvBoard())
{
    connect(actions_.aMarkThemeAsRead, &QAction::triggered, this, &ThemeStateCommands::MarkThemeRead);
    // The check mark is ours to set: the action only asks for the flip.
    connect(actions_.aNotInterestedTheme, &QAction::triggered, this, &ThemeStateCommands::ToggleInterest);
}

void ThemeStateCommands::MarkThemeRead()
{
    const RTreeNodeRecord* record = RecordOf(tvBoard_->currentItem());
    if (!record)
        return;
    store_.MarkThemeRead(record->ThemeId);
    page_.BuildPage(0);
}

void ThemeStateCommands::ToggleInterest()
{
    QTreeWidgetItem* line = tvBoard_->currentItem();
    RTreeNodeRecord* record = RecordOf(line);
    if (!record) {
        // The action flipped its own check mark; a separator changes nothing.
        actions_.aNotInterestedTheme->setChecked(!actions_.aNotInterestedTheme->isChecked());
        return;
    }
    record->Interested = !record->Interested;
    actions_.aNotInterestedTheme->setChecked(!record->Interested);
    line->setExpanded(record->Interested);
    store_.SetInterested(record->Id, record->Interested);
    tvBoard_->viewport()->update();
    counter_.UpdateUnreadStatus();
}

} // namespace brevanto
