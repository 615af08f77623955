/*
 * Builds the board's page from the page model and keeps the page-number field, the page actions
 * and the unread count in step with it. Every rebuild runs between the tree's `BeginBuild` and
 * `EndBuild`. The model is filled either with search hits or with a page of themes, depending on
 * the current activity. After that, a line is selected and scrolled into view. Moving to another
 * page rebuilds without recounting unread messages.
 */
#include "gui/board/BoardPage.h"

#include "core/board/BoardSelection.h"
#include "core/settings/ClientSettings.h"
#include "core/work/Activity.h"
#include "gui/board/BoardTreeView.h"
#include "gui/board/UnreadCounter.h"
#include "gui/shared/BoardActions.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QScopeGuard>

namespace brevanto {

BoardPage::BoardPage(PageModel& model, BoardTreeView& tree, BoardSelection& selection, ClientSettings& settings,
                     ActivityState& activity, QLineEdit* lePageNumber, QProgressBar* pbUpdateStatus,
                     BoardActions& actions, UnreadCounter& counter, QObject* parent)
    : QObject(parent)
    , model_(model)
    , tree_(tree)
    , selection_(selection)
    , settings_(settings)
    , activity_(activity)
    , lePageNumber_(lePageNumber)
    , pbUpdateStatus_(pbUpdateStatus)
    , actions_(actions)
    , counter_(counter)
{
    // Matches the initial `currentPage_` of 1.
    lePageNumber_->setText(QStringLiteral("1"));
}

PageOptions BoardPage::Options() const
{
    PageOptions options;
    options.CollapseReaded = settings_.CollapseReaded;
    options.CollapseThemesOnly = settings_.CollapseThemesOnly;
    return options;
}

void BoardPage::BuildPage(int selectId)
{
    Build(selectId, true);
}

void BoardPage::Build(int selectId, bool recount)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor on every exit from this function, including an exception
    // thrown while the model is filled.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    int select = selectId;
    // A `selectId` of 0 means "keep the line that is current now", if there is one.
    if (select == 0 && selection_.Current())
        select = selection_.Current()->Id;
    {
        tree_.BeginBuild();
        // `EndBuild` runs even if the fill throws, so every `BeginBuild` is paired with it.
        const auto publish = qScopeGuard([this] { tree_.EndBuild(); });
        Fill(recount);
        if (tree_.HasLines()) {
            // An explicit id is always selected. A carried-over id is selected only when
            // `StayOnSelected` is set. Example: `selectId` 0 with current id 42 and
            // `StayOnSelected` off selects the first line.
            if ((settings_.StayOnSelected && select != 0) || selectId != 0)
                tree_.SelectLine(select);
            else
                tree_.SelectFirstLine();
        }
    }
    // Runs after `EndBuild`, once the tree holds the finished lines.
    tree_.RevealCurrent();
    pbUpdateStatus_->setValue(0);
}

void BoardPage::Fill(bool recount)
{
    if (activity_.Current() == Activity::SearchResults) {
        // Search pages come from the stored result; the slice says whether older and newer pages
        // exist, and the page actions follow it.
        const SearchPageSlice slice =
            model_.FillSearchResults(*found_, currentPage_, settings_.ThemePerPage, Options());
        actions_.Enable(actions_.aNavigationPreviousPage, slice.OlderPageEnabled);
        actions_.Enable(actions_.aNavigationNextPage, slice.NewerPageEnabled);
    } else {
        model_.FillThemes(currentPage_, settings_.ThemePerPage, settings_.SortByLastMsg, Options());
    }
    // The counter is refreshed on request, or whenever it does not yet know a count.
    if (recount || !counter_.Known())
        counter_.UpdateUnreadStatus();
}

void BoardPage::SetPage(int page)
{
    currentPage_ = page;
    lePageNumber_->setText(QString::number(page));
    // Page 1 is the newest, so there is no newer page to move to.
    actions_.Enable(actions_.aNavigationNextPage, page > 1);
    // Moving to another page changes nothing in the store: the count stays as it was.
    Build(0, false);
}

void BoardPage::GoToPage(int page)
{
    // Page 0 or below, or the page already shown, is ignored. For example, `NextPage` on page 1
    // does nothing here.
    if (page <= 0 || page == currentPage_)
        return;
    SetPage(page);
}

void BoardPage::ShowSingleTheme(int themeId)
{
    actions_.aSearch->setText(QStringLiteral("Вернуться"));
    // Unlike `Build`, this neither picks a line nor reveals one, and it always recounts.
    activity_.Set(Activity::SingleTheme);
    tree_.BeginBuild();
    const auto publish = qScopeGuard([this] { tree_.EndBuild(); });
    model_.FillTheme(themeId, Options());
    counter_.UpdateUnreadStatus();
}

void BoardPage::pcBoardChange(bool boardTabActive)
{
    actions_.EnableBoardCommands(boardTabActive);
}

} // namespace brevanto
