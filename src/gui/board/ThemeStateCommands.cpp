#include "gui/board/ThemeStateCommands.h"

#include "core/board/BoardSelection.h"
#include "core/board/PageModel.h"
#include "gui/board/BoardPage.h"
#include "gui/board/BoardTreeView.h"
#include "gui/board/UnreadCounter.h"
#include "gui/shared/BoardActions.h"

#include <QAction>

namespace brevanto {

ThemeStateCommands::ThemeStateCommands(PageModel& model, BoardSelection& selection, BoardTreeView& tree,
                                       BoardPage& page, BoardActions& actions, UnreadCounter& counter,
                                       QObject* parent)
    : QObject(parent)
    , model_(model)
    , selection_(selection)
    , tree_(tree)
    , page_(page)
    , actions_(actions)
    , counter_(counter)
{
    connect(actions_.aMarkThemeAsRead, &QAction::triggered, this, &ThemeStateCommands::MarkThemeRead);
    // The check mark is ours to set: the action only asks for the flip.
    connect(actions_.aNotInterestedTheme, &QAction::triggered, this, &ThemeStateCommands::ToggleInterest);
}

void ThemeStateCommands::MarkThemeRead()
{
    const std::optional<MessageRef>& current = selection_.Current();
    if (!current)
        return;
    model_.MarkThemeRead(current->ThemeId);
    page_.BuildPage(0);
}

void ThemeStateCommands::ToggleInterest()
{
    const std::optional<MessageRef> current = selection_.Current();
    if (!current) {
        // The action flipped its own check mark; a line without a message changes nothing.
        actions_.aNotInterestedTheme->setChecked(!actions_.aNotInterestedTheme->isChecked());
        return;
    }
    const bool interested = model_.ToggleInterest(current->Id);
    // The followers (the check mark among them) see the message with its new interest.
    selection_.SetCurrent(model_.Message(current->Id));
    tree_.SetLineExpanded(current->Id, interested);
    counter_.UpdateUnreadStatus();
}

} // namespace brevanto
