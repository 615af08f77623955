/*
 * Wires the search action. Triggering it runs the board's search, and it is marked available and
 * enabled at once. Each activity change swaps its caption and icon between searching and going
 * back.
 */
#include "gui/search/SearchCommand.h"

#include "core/session/Board.h"
#include "core/work/Activity.h"
#include "gui/shared/BoardActions.h"
#include "gui/shared/BoardIcons.h"

#include <QAction>

namespace brevanto {

SearchCommand::SearchCommand(Board& board, ActivityState& activity, BoardActions& actions, QObject* parent)
    : QObject(parent)
    , actions_(actions)
{
    actions_.aSearch->setIcon(BoardIcons::Toolbar(QStringLiteral("search")));
    connect(actions_.aSearch, &QAction::triggered, &board, &Board::RunSearch);
    connect(&activity, &ActivityState::ActivityChanged, this, &SearchCommand::FollowActivity);
    actions_.SetAvailable(actions_.aSearch, true);
    actions_.Enable(actions_.aSearch, true);
}

// Only these three activities change the action; any other activity leaves the last caption and
// icon in place.
void SearchCommand::FollowActivity(Activity activity)
{
    if (activity == Activity::Idle) {
        actions_.aSearch->setText(QStringLiteral("Поиск"));
        actions_.aSearch->setIcon(BoardIcons::Toolbar(QStringLiteral("search")));
    } else if (activity == Activity::SearchResults || activity == Activity::SingleTheme) {
        actions_.aSearch->setText(QStringLiteral("Вернуться"));
        actions_.aSearch->setIcon(BoardIcons::Toolbar(QStringLiteral("search-back")));
    }
}

} // namespace brevanto
