#include "gui/board/ThemeStateCommands.h"

#include "core/session/Board.h"
#include "gui/board/BoardTreeView.h"
#include "gui/shared/BoardActions.h"

#include <QAction>

namespace brevanto {

ThemeStateCommands::ThemeStateCommands(Board& board, BoardTreeView& tree, BoardActions& actions, QObject* parent)
    : QObject(parent)
    , board_(board)
    , tree_(tree)
    , actions_(actions)
{
    connect(actions_.aMarkThemeAsRead, &QAction::triggered, &board_, &Board::MarkThemeRead);
    // The check mark is ours to set: the action only asks for the flip.
    connect(actions_.aNotInterestedTheme, &QAction::triggered, this, &ThemeStateCommands::ToggleInterest);
}

void ThemeStateCommands::ToggleInterest()
{
    const std::optional<Board::InterestFlip> flip = board_.ToggleInterest();
    if (!flip) {
        // The action flipped its own check mark; a line without a message changes nothing.
        actions_.aNotInterestedTheme->setChecked(!actions_.aNotInterestedTheme->isChecked());
        return;
    }
    tree_.SetLineExpanded(flip->Id, flip->Interested);
}

} // namespace brevanto
