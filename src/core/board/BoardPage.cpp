/*
 * Rebuilds the board's page model and tells the views through signals. Each rebuild emits
 * Building, fills the model for the current activity, then emits Built with the line to pick. When
 * filling throws, Built still goes out with no pick before the exception travels on. Page moves go
 * through SetPage, which rebuilds without recounting unread messages; page commands are re-emitted
 * whenever they are set.
 */
#include "core/board/BoardPage.h"

#include "core/board/BoardSelection.h"
#include "core/board/UnreadCounter.h"
#include "core/settings/ClientSettings.h"
#include "core/work/Activity.h"
#include "core/work/BusyCursorScope.h"

namespace brevanto {

BoardPage::BoardPage(PageModel& model, BoardSelection& selection, UnreadCounter& counter,
                     const ClientSettings& settings, ActivityState& activity, WorkHost& work, QObject* parent)
    : QObject(parent)
    , model_(model)
    , selection_(selection)
    , counter_(counter)
    , settings_(settings)
    , activity_(activity)
    , work_(work)
{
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

// selectId 0 falls back to the current message's id. An explicit id always picks its message, but
// the fallback is used only with StayOnSelected; otherwise the first line is picked. Example:
// selectId 0, current 42, StayOnSelected off gives First. On an empty page the pick stays Keep,
// with Reveal set.
void BoardPage::Build(int selectId, bool recount)
{
    // The busy cursor lasts for the whole build, including when an exception leaves it.
    const BusyCursorScope busy(&work_);
    int select = selectId;
    if (select == 0 && selection_.Current())
        select = selection_.Current()->Id;
    emit Building();
    FinishingBuild([this, recount] { Fill(recount); });
    PagePick pick;
    pick.Reveal = true;
    if (!model_.Lines().empty()) {
        if ((settings_.StayOnSelected && select != 0) || selectId != 0)
            pick = {PagePick::Line::Message, select, true};
        else
            pick = {PagePick::Line::First, 0, true};
    }
    emit Built(pick);
}

template <class Work>
void BoardPage::FinishingBuild(Work work)
{
    try {
        work();
    } catch (...) {
        // The views leave the build they began, with what they have, before the error travels on.
        emit Built(PagePick{});
        throw;
    }
}

// Search hits are paged from found_, and theme pages from the store, sorted by the SortByLastMsg
// setting.
void BoardPage::Fill(bool recount)
{
    if (activity_.Current() == Activity::SearchResults) {
        const SearchPageSlice slice =
            model_.FillSearchResults(*found_, currentPage_, settings_.ThemePerPage, Options());
        SetCommands({.Newer = slice.NewerPageEnabled, .Older = slice.OlderPageEnabled});
    } else {
        model_.FillThemes(currentPage_, settings_.ThemePerPage, settings_.SortByLastMsg, Options());
        SetCommands(PageCommandsFor(currentPage_));
    }
    // The count is redone when asked for, or when the counter has none yet, so even a plain page
    // change fills it once.
    if (recount || !counter_.Known())
        counter_.UpdateUnreadStatus();
}

void BoardPage::SetCommands(const PageCommands& commands)
{
    commands_ = commands;
    emit CommandsChanged(commands_);
}

// Accepts any number and always rebuilds; GoToPage is the guarded way in.
void BoardPage::SetPage(int page)
{
    currentPage_ = page;
    emit PageChanged(page);
    // Moving to another page changes nothing in the store: the count stays as it was.
    Build(0, false);
}

void BoardPage::GoToPage(int page)
{
    if (page <= 0 || page == currentPage_)
        return;
    SetPage(page);
}

// When page 1 is already shown, GoToPage does nothing, but Newer is still switched off. Older
// keeps its last value.
void BoardPage::GoToFirstPage()
{
    GoToPage(1);
    SetCommands({.Newer = false, .Older = commands_.Older});
}

// Unlike Build, this leaves the page number and the busy cursor alone, always recounts unread
// messages, and picks no line.
void BoardPage::ShowSingleTheme(int themeId)
{
    activity_.Set(Activity::SingleTheme);
    emit Building();
    FinishingBuild([this, themeId] { model_.FillTheme(themeId, Options()); });
    emit Built(PagePick{});
    counter_.UpdateUnreadStatus();
}

// SetPage(1) rebuilds even when page 1 is already shown, so the new hits always replace the old
// page.
void BoardPage::ShowSearchResult(std::unique_ptr<SearchResult> found)
{
    found_ = std::move(found);
    SetPage(1);
}

// The activity goes to Idle first, so Fill takes the themes branch. Clearing the current message
// leaves Build nothing to keep, so the first line of page 1 is picked.
void BoardPage::ReturnToThemes()
{
    activity_.Set(Activity::Idle);
    selection_.SetCurrent(std::nullopt);
    SetPage(1);
}

} // namespace brevanto
