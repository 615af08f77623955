#include "gui/search/SearchCommand.h"

#include "core/board/BoardSelection.h"
#include "core/board/PageModel.h"
#include "core/errors/Error.h"
#include "core/reports/ErrorText.h"
#include "core/ui/UiHost.h"
#include "core/work/Activity.h"
#include "core/work/BusyCursorScope.h"
#include "gui/board/BoardPage.h"
#include "gui/shared/BoardActions.h"
#include "gui/shared/BoardIcons.h"

#include <QAction>

namespace brevanto {

SearchCommand::SearchCommand(Finder finder, ActivityState& activity, UiHost& ui, BoardActions& actions,
                             BoardPage& page, BoardSelection& selection, QObject* parent)
    : QObject(parent)
    , finder_(std::move(finder))
    , activity_(activity)
    , ui_(ui)
    , actions_(actions)
    , page_(page)
    , selection_(selection)
{
    actions_.aSearch->setIcon(BoardIcons::Toolbar(QStringLiteral("search")));
    connect(actions_.aSearch, &QAction::triggered, this, &SearchCommand::RunSearch);
    connect(&activity_, &ActivityState::ActivityChanged, this, &SearchCommand::FollowActivity);
    actions_.SetAvailable(actions_.aSearch, true);
    actions_.Enable(actions_.aSearch, true);
}

void SearchCommand::RunSearch()
{
    switch (activity_.Current()) {
    case Activity::Idle:
        Search();
        break;
    case Activity::SearchResults:
    case Activity::SingleTheme:
        Return();
        break;
    default:
        break;
    }
}

void SearchCommand::Search()
{
    const std::optional<SearchCondition> condition = BuildSearchCondition(ui_, memory_);
    if (!condition)
        return;
    activity_.Set(Activity::SearchResults);
    const BusyCursorScope busy(&ui_);
    try {
        page_.SetSearchResult(finder_(*condition));
        page_.SetPage(1);
    } catch (const Error& error) {
        // The results stay empty; the member returns with the same command.
        ui_.ShowError(ErrorText(error));
        page_.SetSearchResult(std::make_unique<SearchResult>());
        page_.SetPage(1);
    }
}

void SearchCommand::Return()
{
    activity_.Set(Activity::Idle);
    selection_.SetCurrent(std::nullopt);
    page_.SetPage(1);
    actions_.Enable(actions_.aNavigationPreviousPage, true);
    actions_.Enable(actions_.aNavigationNextPage, page_.CurrentPage() > 1);
}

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
